/*
 * Pins, character by character, the texts built for a stored order: the ticket text, the summary
 * with its totals, and the route line with its destination. A test fills a Pedido, writes it with
 * gravar, adds payments with pagamento and then reads the result through texto or resumo, which
 * look the rest up in the database by order id. The order of calls matters, because gravar wipes
 * the payments of that id. Catalogue, client and store rows are seeded once for the whole class,
 * while init puts the clock, the store globals and the map setting back before each test.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_clientes.h"
#include "core/servicosweb.h"
#include "orders/textospedido.h"
#include "support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

namespace {

// Seconds since the epoch in local time, on the day the clock is fixed at, so that the printed
// 20:30 doesn't depend on the machine's time zone.
qint64 as(int hora, int minuto)
{
    return QDateTime(QDate(2026, 3, 15), QTime(hora, minuto)).toSecsSinceEpoch();
}

// An order to describe: header fields and what it holds.
struct Pedido
{
    // pedidoSemSetor writes 900 straight into its SQL, so this default and that statement have to
    // change together.
    int id = 900;
    int idEndereco = 0;
    int idMesa = 0;
    QString userEntrega;
    QString nickname;
    QString obsfinal;
    QString dadosUser;
    double desconto = 0;
    double entrega = 0;
    double servico = 0;
    // Stored as given and not worked out from the lines gravar writes. The summary prints it as
    // the SubTotal, before delivery, service and discount.
    double total = 45;
};

// Heading of the payment part of the ticket text; pagamentos compares what follows it up to the
// end.
const QString kPagtos = QStringLiteral("\nPagamento >>\n");

// Spells out the padding in the expected texts, where a wrong number of blanks would be hard to
// see in a literal.
QString esp(int n)
{
    return QString(n, QLatin1Char(' '));
}

} // namespace

class TstTextosPedido : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void textoCompleto();
    void cabecalho_data();
    void cabecalho();
    void blocoEntrega_data();
    void blocoEntrega();
    void pagamentos_data();
    void pagamentos();
    void resumoCompleto();
    void pedidoSemSetor();
    void linhaRota();
    void destinoRota_data();
    void destinoRota();

private:
    // Replaces the order that has this id, with its lines and payments. With comLinhas false the
    // order has no lines.
    void gravar(const Pedido &p, bool comLinhas = true);
    void pagamento(int idPedido, double valor, double troco, int modo, int bandeira = 0);
    QString texto(const Pedido &p, bool rota = false, qint64 horario = as(20, 30));
    QString resumo(const Pedido &p);
    QScopedPointer<TestDatabase> m_db;
};

void TstTextosPedido::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The ids form a chain that the tests rely on: id_cardapio 1 leads to id_preco 1 and from
    // there to item 1, and so on up to 5. The masks in modo_pag (1, 2 and 32) are the values
    // passed to pagamento as modo. The store is deleted first so that a single row is left, and
    // its blank coord makes the route start from the address. The dots in the client's name and
    // phone show where the ticket text turns them into dashes.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata')"),
        // Sectors in item.cean: the edge has none (main ticket), the drink NULL, the
        // napkin only a sector outside the texts' mask.
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, cean) values"
                       " (1,1,'Calabresa','4'),(2,1,'Mussarela','4'),(3,1,'Borda Catupiry',''),"
                       " (4,1,'Refrigerante',NULL),(5,1,'Guardanapo','256')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',40),(2,2,1,'102',50),(3,3,1,'301',5),(4,4,2,'201',6),"
                       " (5,5,2,'501',0)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values"
                       " (1,'Pizzas',1),(2,'Bordas',2),(3,'Bebidas',1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values"
                       " (1,1,1),(2,1,2),(3,2,3),(4,3,4),(5,3,5)"),
        QStringLiteral("insert into modo_pag (modo_pagamento, mask) values"
                       " ('DINHEIRO',1),('CARTÃO',2),('PAGO ONLINE',32)"),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira)"
                       " values (3,'VISA')"),
        QStringLiteral("delete from loja"),
        QStringLiteral("insert into loja (nome, endereco, numero, bairro, cidade, estado, coord)"
                       " values ('Pizzaria','Rua A','10','Centro','Santos','SP',' ')"),
        QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values"
                       " (1,'Ana S. Souza','13.3333-4444','13999990000')"),
        QStringLiteral("insert into endereco (id_endereco, id_cliente, rua, numero, bairro,"
                       " cidade, cep, coord) values"
                       " (1,1,'Rua das Flores','25','Vila Nova','Santos','11000000',' '),"
                       " (2,1,'Rua B','7','Gonzaga','Santos','11060000',' -23.9 , -46.3 ')"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa) values (1,7,1)"),
    }));
}

void TstTextosPedido::init()
{
    // Half an hour after the time of the orders, so a text that printed the current time instead
    // of the order's would fail.
    Relogio::fixar(QDateTime(QDate(2026, 3, 15), QTime(21, 0)));
    // cabecalho switches this to 1 for its retail rows. QTest calls init before every data row as
    // well, so the value doesn't leak into the next one.
    gTipoLoja = 0;
    gLojaConfig = 0;
    // Clears a value inherited from the environment, or left by linhaRota when one of its checks
    // returns early; either would change the expected links.
    qunsetenv("PDV_MAPA_URL");
}

void TstTextosPedido::cleanupTestCase()
{
    Relogio::liberar();
    qunsetenv("PDV_MAPA_URL");
}

// Lines: a two-flavour pizza with an edge at 20:30, two drinks at 20:35.
void TstTextosPedido::gravar(const Pedido &p, bool comLinhas)
{
    // Several tests and all data rows that keep the default id write to 900, so what the previous
    // one left must go first. Since payments go too, pagamento has to be called after gravar.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from pedido where id_pedido=%1").arg(p.id),
        QStringLiteral("delete from pedido_detalhe where id_pedido=%1").arg(p.id),
        QStringLiteral("delete from formapagto where id_pedido=%1").arg(p.id)}));
    QSqlQuery q;
    // Bound values let the JSON and the free text of the data rows go in without any quoting.
    q.prepare(QStringLiteral(
        "insert into pedido (id_pedido, id_endereco, id_mesa, user_entrega, nickname, obsfinal,"
        " dadosUser, desconto, entrega, servico, total, horario, status)"
        " values (:id,:end,:mesa,:ue,:nick,:obs,:dados,:desc,:ent,:serv,:total,:hor,1)"));
    q.bindValue(QStringLiteral(":id"), p.id);
    q.bindValue(QStringLiteral(":end"), p.idEndereco);
    q.bindValue(QStringLiteral(":mesa"), p.idMesa);
    q.bindValue(QStringLiteral(":ue"), p.userEntrega);
    q.bindValue(QStringLiteral(":nick"), p.nickname);
    q.bindValue(QStringLiteral(":obs"), p.obsfinal);
    q.bindValue(QStringLiteral(":dados"), p.dadosUser);
    q.bindValue(QStringLiteral(":desc"), p.desconto);
    q.bindValue(QStringLiteral(":ent"), p.entrega);
    q.bindValue(QStringLiteral(":serv"), p.servico);
    q.bindValue(QStringLiteral(":total"), p.total);
    q.bindValue(QStringLiteral(":hor"), as(20, 30));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // The fracao of 2 on the first two lines is what shows as "1 1/2" in the ticket text. %1
    // stands in all four rows and one arg() fills every occurrence; %2 is the time of the pizza
    // and its edge, %3 that of the drinks.
    if (comLinhas)
        QVERIFY(m_db->exec(QStringLiteral(
            "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao)"
            " values (%1,1,%2,1,40,2),(%1,2,%2,1,50,2),(%1,3,%2,1,5,1),(%1,4,%3,2,6,1)")
                               .arg(p.id).arg(as(20, 30)).arg(as(20, 35))));
}

// Adds a row and removes none, so calls pile up on the same order; a reversal is a row with a
// negative valor. troco is the amount the customer hands over, not the change: 45 paid with 50
// prints a change of 5.00.
void TstTextosPedido::pagamento(int idPedido, double valor, double troco, int modo, int bandeira)
{
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto,"
                                      " id_bandeira, id_caixa, data) values (%1,%2,%3,%4,%5,0,0)")
                           .arg(idPedido)
                           .arg(double(valor))
                           .arg(double(troco))
                           .arg(modo)
                           .arg(bandeira)));
}

// The delivery user, nickname and note go in from p, while lines, address and payments are read by
// id. p must therefore have been saved with these same values.
QString TstTextosPedido::texto(const Pedido &p, bool rota, qint64 horario)
{
    return montaTextoPedido(nullptr, p.id, p.userEntrega, p.nickname, p.obsfinal, horario, rota);
}

QString TstTextosPedido::resumo(const Pedido &p)
{
    return montaResumoPedido(nullptr, p.id, p.userEntrega, p.nickname, p.obsfinal, as(20, 30));
}

void TstTextosPedido::textoCompleto()
{
    Pedido p;
    p.id = 1234;
    p.idEndereco = 1;
    p.entrega = 5;
    gravar(p);
    pagamento(p.id, 45, 50, 1);
    // The number loses its thousands (1234 gives 234), the dots in name and phone become dashes
    // and the postal code gets its hyphen. The edge is printed without a size although its price
    // has one, and the drinks stand apart after a blank line. The change is 50 - 45 = 5.00.
    const QString esperado = QStringLiteral(
        "Pedido: 234\nData: 15/03 20:30hs\n\n"
        "Ana S- Souza\nFone: 13-3333-4444\nCelular: 13999990000\nRua das Flores, 25\n"
        "Bairro:Vila Nova - Santos\nCEP: 11000-000"
        "\n\nItens do Pedido\n"
        "\n1 1/2 Calabresa (Grande)"
        "\n1 1/2 Mussarela (Grande)"
        "\n1  Borda Catupiry"
        "\n"
        "\n2  Refrigerante (Lata)"
        "\n\nEntrega:    R$5.00\nDesconto:    R$0.00\n"
        "\nPagamento >>\n"
        "\nDINHEIRO") + esp(14) + QStringLiteral("R$45.00\nTroco p/ R$50.00 (R$5.00)\n\n");
    QCOMPARE(texto(p), esperado);
}

void TstTextosPedido::cabecalho_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("inicio");
    QTest::newRow("alimentação 1234") << 0 << 1234 << "Pedido: 234\nData: 15/03 20:30hs\n\nEntrega no Balcão\n\nItens";
    // The food store prints the last three digits of the id, but 2000, which would leave 0, prints
    // as 1000. The retail rows below print the whole id and have no date line.
    QTest::newRow("alimentação 2000") << 0 << 2000 << "Pedido: 1000\nData: 15/03 20:30hs\n\n";
    QTest::newRow("varejo 1234") << 1 << 1234 << "Pedido: 1234\n\nEntrega no Balcão\n\nItens";
    QTest::newRow("varejo 2000") << 1 << 2000 << "Pedido: 2000\n\nEntrega no Balcão";
}

void TstTextosPedido::cabecalho()
{
    QFETCH(int, tipoLoja);
    QFETCH(int, id);
    QFETCH(QString, inicio);
    Pedido p;
    p.id = id;
    gravar(p);
    // Set after init has cleared it, and before the text is built, since the layout is chosen from
    // this global.
    gTipoLoja = tipoLoja;
    const QString t = texto(p, true);
    QVERIFY2(t.startsWith(inicio), qPrintable(t));
    // The retail text carries no route line even when asked.
    QCOMPARE(t.contains(QLatin1String("Google Maps")), tipoLoja == 0);
}

void TstTextosPedido::blocoEntrega_data()
{
    QTest::addColumn<QString>("userEntrega");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("obsfinal");
    QTest::addColumn<QString>("dadosUser");
    QTest::addColumn<int>("idEndereco");
    QTest::addColumn<int>("idMesa");
    QTest::addColumn<QString>("blocoTexto");
    QTest::addColumn<QString>("blocoResumo");

    // The summary's form of a registered address: it has its own heading, puts both phones on one
    // line and keeps the dots that the ticket text replaces.
    const QString endereco = QStringLiteral(
        "**** ENTREGA NO ENDEREÇO ****\n\nAna S. Souza\nFone: 13.3333-4444       Celular: 13999990000\n"
        "Rua das Flores, 25\nBairro: Vila Nova - Santos\nCEP: 11000-000");
    // The two texts rank the same order differently. In the ticket text "Balcão" beats both
    // address and table; in the summary the table wins over both.
    QTest::newRow("Balcão vence endereço e mesa")
        << "Balcão" << "" << "" << "" << 1 << 1 << "Entrega no Balcão" << "Mesa/Comanda: 7";
    QTest::newRow("endereço sem mesa")
        << "" << "" << "" << "" << 1 << 0
        << "Ana S- Souza\nFone: 13-3333-4444\nCelular: 13999990000\nRua das Flores, 25\n"
           "Bairro:Vila Nova - Santos\nCEP: 11000-000"
        << endereco;
    QTest::newRow("mesa") << "Mesa 7" << "" << "" << "" << 0 << 1 << "Mesa/Comanda: 7"
                          << "Mesa/Comanda: 7";
    // With no address, table or nickname the order counts as a counter pickup. The summary puts
    // the note right below it, while this block of the ticket text leaves it out.
    QTest::newRow("balcão com observação") << "" << "" << "sem cebola" << "" << 0 << 0
                                           << "Entrega no Balcão"
                                           << "Retirada no Balcão\nsem cebola";
    // For such an order obsfinal is a record split at colons, counted from 0: name, phone, street,
    // number, district, complement, reference, city, then the mode in field 8 and its details in 9
    // and 10. The printed order differs, with the complement ahead of the district.
    QTest::newRow("iFood econômica entregue pelo iFood")
        << "" << "iFood"
        << "João:13.9999:Rua X:12:Centro:ap 3:perto:Santos:DELIVERY:ECONOMIC:IFOOD" << "" << 0 << 0
        << "João\nFone: 13-9999\n Rua X,12\nComplemento: ap 3\nBairro: Centro\nReferência: perto\n"
           "Santos \nEntrega econômica\nEntrega feita pelo iFood"
        << "João\nFone: 13.9999\n Rua X,12\nComplemento: ap 3\nBairro: Centro\nReferência: perto\n"
           "Santos \nEntrega econômica\nEntrega feita pelo iFood";
    // The empty fields keep PICKUP in position 8, where the mode is read. On a pickup the ticket
    // text leaves the dot in the phone, unlike on a delivery.
    QTest::newRow("PICKUP DEFAULT") << "" << "iFood" << "Zé:1.2:::::::PICKUP:DEFAULT" << "" << 0 << 0
                                    << "Zé\nFone: 1.2\n*** RETIRADA NO BALCÃO ***"
                                    << "Zé\nFone: 1.2\n*** RETIRADA NO BALCÃO ***";
    // Without DEFAULT in field 9 the ticket text sends the customer to a special area, while the
    // summary keeps the counter wording.
    QTest::newRow("PICKUP sem DEFAULT")
        << "" << "iFood" << "Zé:1.2:::::::PICKUP" << "" << 0 << 0
        << "Zé\nFone: 1.2\n*** RETIRADA EM ÁREA ESPECIAL DO ESTABELECIMENTO ***"
        << "Zé\nFone: 1.2\n*** RETIRADA NO BALCÃO ***";
    // Eight fields end at index 7, so PICKUP lands in the city's place. No mode is found and the
    // word is printed as the city of a delivery address.
    QTest::newRow("registro de 8 campos")
        << "" << "iFood" << "Zé:1.2:Rua R:3:Bairro B:casa:praça:PICKUP" << "" << 0 << 0
        << "Zé\nFone: 1-2\n Rua R,3\nComplemento: casa\nBairro: Bairro B\nReferência: praça\nPICKUP "
        << "Zé\nFone: 1.2\n Rua R,3\nComplemento: casa\nBairro: Bairro B\nReferência: praça\nPICKUP ";
    // Here the postal code is field 12 and the note field 13, after four empty fields.
    const QString registroOnline =
        QStringLiteral("Lia:1.5:Rua O:9:Boqueirão:fundos:mercado:Santos:::::11050000:sem sal");
    // Shared by the four online rows: the ticket text takes this block from the record, so it
    // stays an address even when the JSON says TAKEOUT or MESA. The summary follows the JSON.
    const QString noveOnline = QStringLiteral(
        "Lia\nFone: 1-5\n Rua O,9\nComplemento: fundos\nBairro: Boqueirão\nReferência: mercado\n"
        "Santos 11050000");
    QTest::newRow("online DELIVERY")
        << "" << "Pratolivre" << registroOnline
        << R"({"nome_user":"Lia","fone":"1.5","rua":"Rua O","numero":"9","complemento":"fundos",)"
           R"("bairro":"Boqueirão","referencia":"mercado","cidade":"Santos","cep":"11050000",)"
           R"("modo":"DELIVERY","modoPagto":"Pix"})"
        << 0 << 0 << noveOnline
        << "Lia\nFone: 1.5\n Rua O,9\nComplemento: fundos\nBairro: Boqueirão\nReferência: mercado\n"
           "Santos 11050000";
    QTest::newRow("online TAKEOUT")
        << "" << "Pratolivre" << registroOnline
        << R"({"nome_user":"Lia","fone":"1.5","modo":"TAKEOUT"})" << 0 << 0 << noveOnline
        << "Lia\nFone: 1.5\n*** RETIRADA NO BALCÃO ***\n\nObs. Final: sem sal";
    // The table's name comes from the JSON's "mesa"; idMesa is 0 here, so no table of the database
    // is involved.
    QTest::newRow("online mesa")
        << "" << "Pratolivre" << registroOnline
        << R"({"nome_user":"Lia","fone":"1.5","modo":"MESA","mesa":"Mesa 5"})" << 0 << 0
        << noveOnline << "Lia\nFone: 1.5\nMesa 5\n\nObs. Final: sem sal";
    // Unreadable JSON counts as none: the record form, with field 14 as the note.
    QTest::newRow("online JSON ilegível")
        << "" << "Pratolivre" << registroOnline + QStringLiteral(":nota 14") << "{nome" << 0 << 0
        << noveOnline
        << "Lia\nFone: 1.5\n Rua O,9\nComplemento: fundos\nBairro: Boqueirão\nReferência: mercado\n"
           "Santos sem sal\n\nObs. Final: nota 14";
}

void TstTextosPedido::blocoEntrega()
{
    QFETCH(QString, userEntrega);
    QFETCH(QString, nickname);
    QFETCH(QString, obsfinal);
    QFETCH(QString, dadosUser);
    QFETCH(int, idEndereco);
    QFETCH(int, idMesa);
    QFETCH(QString, blocoTexto);
    QFETCH(QString, blocoResumo);
    Pedido p;
    p.userEntrega = userEntrega;
    p.nickname = nickname;
    p.obsfinal = obsfinal;
    p.dadosUser = dadosUser;
    p.idEndereco = idEndereco;
    p.idMesa = idMesa;
    gravar(p);

    const QString t = texto(p);
    const QString inicio = QStringLiteral("Pedido: 900\nData: 15/03 20:30hs\n\n");
    QVERIFY(t.startsWith(inicio));
    // Cuts out what lies between the header and the item heading, so an extra or missing line in
    // the block fails too. The summary is cut in the same way before its SubTotal.
    QCOMPARE(t.mid(inicio.size(), t.indexOf(QLatin1String("\n\nItens do Pedido")) - inicio.size()),
             blocoTexto);
    const QString r = resumo(p);
    QCOMPARE(r.left(r.indexOf(QLatin1String("\n\nSubTotal: "))), blocoResumo);
}

void TstTextosPedido::pagamentos_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("troco");
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("bandeira");
    QTest::addColumn<QString>("dadosUser");
    QTest::addColumn<QString>("noTexto");
    QTest::addColumn<QString>("noResumo");
    QTest::addColumn<bool>("estornado");   // paid in cash before, that row reversed

    // In the ticket text the amount starts after 22 characters: DINHEIRO and 14 blanks, or CARTÃO,
    // 5 blanks, VISA and 7 more. In the summary it starts after 55: 8 + 47 for cash, 6 + 25 + 4 +
    // 20 for card.
    const QString dinheiroTexto = QStringLiteral("\nDINHEIRO") + esp(14) + QStringLiteral("R$45.00\n");
    const QString dinheiroResumo = QStringLiteral("\nDINHEIRO") + esp(47) + QStringLiteral("R$45.00 ");
    // The change note is right-aligned in 30 characters in the summary: 5 blanks plus its own 25.
    // Without a note the 30 blanks remain.
    QTest::newRow("dinheiro com troco")
        << 45. << 50. << 1 << 0 << "" << dinheiroTexto + "Troco p/ R$50.00 (R$5.00)"
        << dinheiroResumo + esp(5) + "Troco p/ R$50.00 (R$5.00)" << false;
    QTest::newRow("dinheiro sem troco")
        << 45. << 0. << 1 << 0 << "" << dinheiroTexto << dinheiroResumo + esp(30) << false;
    // The change is troco minus valor, so the ticket text shows 40 - 45 = -5.00, where the summary
    // leaves the space blank.
    QTest::newRow("troco menor que o valor")
        << 45. << 40. << 1 << 0 << "" << dinheiroTexto + "Troco p/ R$40.00 (R$-5.00)"
        << dinheiroResumo + esp(30) << false;
    QTest::newRow("cartão com bandeira")
        << 45. << 0. << 2 << 3 << ""
        << "\nCARTÃO" + esp(5) + "VISA" + esp(7) + "R$45.00\n"
        << "\nCARTÃO" + esp(25) + "VISA" + esp(20) + "R$45.00" + esp(31) << false;
    // Taken in cash on an earlier day and changed to card: the cash row and
    // its reversal are not printed.
    QTest::newRow("cartão depois do dinheiro estornado")
        << 45. << 0. << 2 << 3 << ""
        << "\nCARTÃO" + esp(5) + "VISA" + esp(7) + "R$45.00\n"
        << "\nCARTÃO" + esp(25) + "VISA" + esp(20) + "R$45.00" + esp(31) << true;
    QTest::newRow("pago online") << 30. << 0. << 32 << 0 << ""
                                 << "\nPagamento Online R$30.00" << "\nPagamento Online R$30.00" << false;
    // The modoPagto of the JSON replaces the whole line in the summary, amount included; the
    // ticket text doesn't use it.
    QTest::newRow("descrição do pedido online")
        << 30. << 0. << 32 << 0 << R"({"modo":"DELIVERY","modoPagto":"Pix na entrega"})"
        << "\nPagamento Online R$30.00" << "\nPix na entrega" << false;
}

void TstTextosPedido::pagamentos()
{
    QFETCH(double, valor);
    QFETCH(double, troco);
    QFETCH(int, modo);
    QFETCH(int, bandeira);
    QFETCH(QString, dadosUser);
    QFETCH(QString, noTexto);
    QFETCH(QString, noResumo);
    QFETCH(bool, estornado);
    Pedido p;
    // A row with JSON also gets the nickname that the online rows of blocoEntrega carry.
    p.nickname = dadosUser.isEmpty() ? QString() : QStringLiteral("Pratolivre");
    p.dadosUser = dadosUser;
    gravar(p);
    // The cash rows add up to 45 - 45 = 0, and neither may show up beside the card payment that
    // follows.
    if (estornado) {
        pagamento(p.id, valor, 50, 1);
        pagamento(p.id, -valor, 0, 1);
    }
    pagamento(p.id, valor, troco, modo, bandeira);

    const QString t = texto(p);
    // Compares through to the end of the text, so a payment line too many fails as well.
    QCOMPARE(t.mid(t.indexOf(kPagtos) + kPagtos.size()), noTexto + QStringLiteral("\n\n"));
    const QString r = resumo(p);
    const QString modoPagamento = QStringLiteral("\n\nModo de Pagamento:");
    QCOMPARE(r.mid(r.indexOf(modoPagamento) + modoPagamento.size()), noResumo);
}

void TstTextosPedido::resumoCompleto()
{
    Pedido p;
    p.total = 45;
    p.entrega = 5;
    p.servico = 4.5;
    p.desconto = 2.25;
    gravar(p);
    pagamento(p.id, 20, 0, 1);
    pagamento(p.id, 32.25, 0, 2, 3);
    // The total is 45.00 + 5.00 + 4.50 - 2.25 = 52.25, which the two payments cover: 20.00 +
    // 32.25. The payments are printed in the order they were added.
    QCOMPARE(resumo(p),
             QStringLiteral("Retirada no Balcão"
                            "\n\nSubTotal: R$45.00\n"
                            "Entrega: R$5.00\nTaxa de Serviços: R$4.50\nDesconto: R$2.25\n"
                            "\nTotal: R$52.25"
                            "\n\nModo de Pagamento:"
                            "\nDINHEIRO")
                 + esp(47) + QStringLiteral("R$20.00") + esp(31) + QStringLiteral("\nCARTÃO")
                 + esp(25) + QStringLiteral("VISA") + esp(20) + QStringLiteral("R$32.25")
                 + esp(31));
}

// No line passes the sector filter: the money and payments come from the order.
void TstTextosPedido::pedidoSemSetor()
{
    // With a total of 0 the summary must reach 0 + 7 + 0 - 2 = 5.00 from the order's own fields.
    Pedido p;
    p.entrega = 7;
    p.desconto = 2;
    p.total = 0;
    gravar(p, false);
    // Entry 5 is the napkin, whose sector lies outside the mask, so the item heading has nothing
    // under it.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora,"
                                      " qtde, preco, fracao) values (900,5,%1,1,0,1)")
                           .arg(as(20, 30))));
    pagamento(p.id, 5, 0, 1);
    const QString t = texto(p);
    QVERIFY2(t.contains(QStringLiteral("\n\nItens do Pedido\n\n\nEntrega:    R$7.00\n"
                                       "Desconto:    R$2.00\n\nPagamento >>\n\nDINHEIRO")
                        + esp(14) + QStringLiteral("R$5.00\n")),
             qPrintable(t));
    QVERIFY(!t.contains(QLatin1String("Guardanapo")));
    const QString r = resumo(p);
    QVERIFY2(r.contains(QStringLiteral("Entrega: R$7.00\nTaxa de Serviços: R$0.00\n"
                                      "Desconto: R$2.00\n\nTotal: R$5.00")),
             qPrintable(r));
}

void TstTextosPedido::linhaRota()
{
    Pedido p;
    gravar(p);
    // Counter order, no JSON: the destination is empty.
    QString t = texto(p, true);
    // The store's coord is blank, so the start is its address, with the blanks encoded as %20. The
    // empty destination leaves the link ending in a slash.
    QVERIFY2(t.endsWith(QLatin1String(
                 "\n\n\nGoogle Maps https://www.google.com/maps/dir/Rua%20A%2010%20Centro%20Santos%20SP/")),
             qPrintable(t));
    QVERIFY(!texto(p, false).contains(QLatin1String("Google Maps")));

    // The base address comes from the setting; the address's coordinates lose their blanks.
    qputenv("PDV_MAPA_URL", "http://127.0.0.1:8099/");
    // The trailing slash of the setting is dropped, since the path added to it starts with one.
    QCOMPARE(urlMapa(), QStringLiteral("http://127.0.0.1:8099"));
    p.idEndereco = 2;
    gravar(p);
    t = texto(p, true);
    QVERIFY2(t.endsWith(QLatin1String("\nGoogle Maps http://127.0.0.1:8099/maps/dir/"
                                      "Rua%20A%2010%20Centro%20Santos%20SP/-23.9%2C-46.3")),
             qPrintable(t));

    // Store coordinates win over its address; an online address with "/", "?" and "#"
    // stays inside its path segment.
    QVERIFY(m_db->exec(QStringLiteral("update loja set coord=' -23.96,-46.33 '")));
    // Without an address id the destination has to come from the JSON. Its coord of "0" counts as
    // no coordinates, so the address fields are joined instead.
    p.idEndereco = 0;
    p.nickname = QStringLiteral("Pratolivre");
    p.dadosUser = QStringLiteral(
        R"({"coord":"0","rua":"Rua 1/2?x#y","numero":"5","bairro":"B","cidade":"C","cep":"1"})");
    gravar(p);
    t = texto(p, true);
    // The store row is shared and init doesn't restore it, so it is put back before the check,
    // which may return early.
    QVERIFY(m_db->exec(QStringLiteral("update loja set coord=' '")));
    // Encoded as %2F, %3F and %23, the three characters can't start a new segment, a query or a
    // fragment.
    QVERIFY2(t.endsWith(QLatin1String("\nGoogle Maps http://127.0.0.1:8099/maps/dir/-23.96%2C-46.33/"
                                      "Rua%201%2F2%3Fx%23y%205%20B%20C%201")),
             qPrintable(t));

    // A setting that is not http or https gives no route line.
    qputenv("PDV_MAPA_URL", "file:///tmp");
    t = texto(p, true);
    qunsetenv("PDV_MAPA_URL");
    QVERIFY2(!t.contains(QLatin1String("Google Maps")), qPrintable(t));
}

void TstTextosPedido::destinoRota_data()
{
    QTest::addColumn<QString>("dadosUser");
    QTest::addColumn<int>("idEndereco");   // address of the order read into the model; -1 no model
    QTest::addColumn<QString>("destino");

    // The JSON's coordinates win over the order's address 1, and the blanks around them are
    // removed.
    QTest::newRow("coordenadas do JSON")
        << R"({"coord":" -23.5, -46.6 ","rua":"R"})" << 1 << "-23.5,-46.6";
    QTest::newRow("JSON sem coordenadas")
        << R"({"coord":"0","rua":" Rua X ","numero":"12","bairro":"Centro","cidade":"Santos","cep":"11000000"})"
        << 1 << "Rua X 12 Centro Santos 11000000";
    // Five empty fields joined by single blanks give four blanks, not an empty text.
    QTest::newRow("JSON vazio de endereço") << R"({"coord":"0"})" << -1 << "    ";
    QTest::newRow("coordenadas do endereço") << "" << 2 << "-23.9,-46.3";
    // Address 1 has a blank coord, so the postal code stands in, without the hyphen it gets in the
    // ticket text.
    QTest::newRow("CEP do endereço") << "" << 1 << "11000000";
    QTest::newRow("modelo vazio") << "" << -1 << "";
}

void TstTextosPedido::destinoRota()
{
    QFETCH(QString, dadosUser);
    QFETCH(int, idEndereco);
    QFETCH(QString, destino);
    QSqlQueryModel entrega;
    // With -1 the model never runs a query, which is how the rows without an address reach
    // montaDestinoRota. The other rows save an order without lines, as the address is all that is
    // read from it.
    if (idEndereco >= 0) {
        Pedido p;
        p.idEndereco = idEndereco;
        gravar(p, false);
        QVERIFY(QueryUtility::LerEntregaPedido(nullptr, p.id, &entrega));
    }
    QCOMPARE(montaDestinoRota(dadosUser, &entrega), destino);
}

QTEST_MAIN(TstTextosPedido)
#include "tst_textospedido.moc"
