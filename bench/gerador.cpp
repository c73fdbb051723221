// Fills a new store database with one year of a busy pizzeria, through plain SQL.
//
//     pdv_bench_gerar <database> [full|tenth|smoke] [seed]
//
// The server comes from PDV_TEST_DB_*. An existing database of that name is
// dropped first. The same size and seed always give the same rows.

#include "comum.h"

#include "data/novobanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The stream is buffered, so progress lines are followed by flush() to appear during a long run.
// main sets its encoding before anything is written.
QTextStream saida(stdout);

// Being noreturn, it lets callers go on without a return or an else after a failed check.
[[noreturn]] void falhar(const QString &texto)
{
    Bench::falhar("pdv_bench_gerar", texto);
}

// An SQL error ends the program, so the callers check nothing. The message carries only the first
// 300 characters because a batch can hold 1000 rows.
void executar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql))
        falhar(q.lastError().text() + QStringLiteral("\n") + sql.left(300));
}

// Loading runs with autocommit off; a commit every 50 statements keeps the
// transactions small.
void enviarLote(const QString &sql)
{
    // The counter is shared by the batches of all tables, so the commit comes after 50 statements
    // of any mix, at most 50 000 rows. It has an effect only while gerar() has autocommit off.
    static int enviados = 0;
    executar(sql);
    if (++enviados % 50 == 0)
        executar(QStringLiteral("commit"));
}

// Builds a quoted SQL literal: D'Ávila becomes 'D''Ávila'. Backslashes are doubled because MySQL
// reads them as escapes by default. An empty string gives '' and not NULL, so callers write NULL
// themselves where they want it.
QString texto(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Two decimals with a point whatever the system's locale, as SQL expects: 4.5 becomes 4.50.
QString dinheiro(double v)
{
    return QString::number(v, 'f', 2);
}

// Rows of one table, sent as multi-row INSERTs of up to 1000 rows.
class Lote
{
public:
    // The columns are fixed here and each row must give its values in the same order; the class
    // doesn't compare the counts.
    Lote(const QString &tabela, const QString &colunas)
        : m_cabeca(QStringLiteral("insert into `%1` (%2) values ").arg(tabela, colunas))
    {
    }
    // Sends what is left when the object goes out of scope, so a local batch needs no explicit
    // close. Several in one function are sent in reverse order of declaration, which works because
    // foreign key checks are off.
    ~Lote() { fechar(); }

    // Takes values that are already SQL: text has to come through texto(), numbers as digits. The
    // row that fills the thousand sends the batch at once, so 2500 rows go as 1000, 1000 and, on
    // closing, 500.
    void linha(const QStringList &valores)
    {
        if (m_linhas > 0)
            m_sql += QLatin1Char(',');
        m_sql += QLatin1Char('(') + valores.join(QLatin1Char(',')) + QLatin1Char(')');
        ++m_total;
        if (++m_linhas == 1000)
            enviar();
    }

    // Counts rows handed in, including those still waiting to be sent.
    qint64 total() const { return m_total; }

    // May be called twice: pedidos() closes its batches to report them and the destructor calls it
    // again. No row may follow the first call, because the destructor then returns without
    // sending.
    void fechar()
    {
        if (m_fechado)
            return;
        enviar();
        m_fechado = true;
    }

private:
    void enviar()
    {
        // An INSERT with nothing after "values" is a syntax error, and this happens whenever the
        // rows end exactly on a full thousand or there are none.
        if (m_linhas == 0)
            return;
        enviarLote(m_cabeca + m_sql);
        m_sql.clear();
        m_linhas = 0;
    }

    QString m_cabeca;
    QString m_sql;
    int m_linhas = 0;
    qint64 m_total = 0;
    bool m_fechado = false;
};

// The lengths of these lists are the bounds of the random picks, so adding or removing an entry
// changes the rows that a given seed produces.
const QStringList kNomes = {
    "Maria", "José", "Ana", "João", "Antônio", "Francisca", "Carlos", "Paulo", "Adriana",
    "Lucas", "Juliana", "Marcos", "Fernanda", "Pedro", "Patrícia", "Rafael", "Aline",
    "Luiz", "Camila", "Gabriel", "Bruna", "Rodrigo", "Letícia", "Felipe", "Amanda",
    "Daniel", "Beatriz", "Marcelo", "Larissa", "Bruno", "Vanessa", "Eduardo", "Mariana",
    "Gustavo", "Renata", "Thiago", "Cristina", "Diego", "Sandra", "Leonardo"};
const QStringList kSobrenomes = {
    "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira",
    "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes",
    "Soares", "Fernandes", "Vieira", "Barbosa", "Rocha", "Dias", "Nascimento", "Andrade",
    "Moreira", "Nunes", "Marques", "Machado", "Mendes", "Freitas", "Cardoso", "Ramos",
    "Gonçalves", "Santana", "Teixeira", "Araújo", "Pinto", "Correia", "Moura", "Cavalcanti"};
const QStringList kRuas = {
    "Rua das Flores", "Rua São João", "Avenida Paulista", "Rua Augusta", "Rua da Consolação",
    "Rua Vergueiro", "Avenida Brasil", "Rua Tuiuti", "Rua Itapura", "Rua Serra de Bragança",
    "Rua Azevedo Soares", "Rua Emília Marengo", "Avenida Regente Feijó", "Rua Antônio de Barros",
    "Rua Coelho Lisboa", "Rua Platina", "Rua Apucarana", "Rua Cantagalo", "Rua Itapeti",
    "Rua Padre Estevão Pernet", "Rua Tijuco Preto", "Rua Melo Freire", "Rua Cesário Galeno",
    "Rua Descampado", "Rua Honório Maia", "Rua Euclides Pacheco", "Rua Serra de Japi",
    "Avenida Celso Garcia", "Rua Siqueira Bueno", "Rua Dr. Clementino"};
const QStringList kBairros = {
    "Tatuapé", "Vila Gomes Cardim", "Vila Formosa", "Água Rasa", "Belém", "Mooca",
    "Vila Carrão", "Jardim Anália Franco", "Vila Regente Feijó", "Penha", "Vila Matilde",
    "Aricanduva", "Chácara Califórnia", "Jardim Textil", "Vila Santo Estevão"};
// The order matters: cardapio() files the entries from index 36 on, Chocolate and the three after
// it, under the sweet pizzas. New savoury flavours belong before them.
const QStringList kSabores = {
    "Mussarela", "Calabresa", "Portuguesa", "Frango com Catupiry", "Marguerita",
    "Quatro Queijos", "Napolitana", "Atum", "Bacon", "Lombo", "Palmito", "Brócolis",
    "Escarola", "Milho", "Rúcula com Tomate Seco", "Toscana", "Alho e Óleo", "Pepperoni",
    "Carne Seca", "Camarão", "Strogonoff", "Baiana", "Aliche", "Berinjela", "Champignon",
    "Cinco Queijos", "Caipira", "Moda da Casa", "Vegetariana", "Peito de Peru",
    "Presunto", "Palmito com Bacon", "Cebola", "Abobrinha", "Costela", "Picanha",
    "Chocolate", "Prestígio", "Banana com Canela", "Romeu e Julieta"};
// The first entry is empty on purpose: index 0 is the plain flavour, which cardapio() prices and
// files apart. The others start with a blank because they are appended straight to the name.
const QStringList kVariantes = {
    "", " Especial", " da Casa", " Light", " Acebolada", " com Cheddar", " com Bacon",
    " Gourmet", " Tradicional", " Premium", " com Catupiry", " Apimentada", " Suprema",
    " Rústica", " Italiana", " Paulista", " Mineira", " Nordestina", " Fit", " Dupla",
    " com Azeitonas", " com Ovo", " com Tomate", " Crocante", " do Chef", " Imperial",
    " Real", " Clássica", " Nova", " Família"};
const QStringList kBebidas = {
    "Refrigerante Cola", "Refrigerante Guaraná", "Refrigerante Laranja", "Suco de Uva",
    "Suco de Laranja", "Água Mineral", "Água com Gás", "Cerveja Pilsen", "Chá Gelado",
    "Refrigerante Limão"};
const QStringList kBordas = {"Borda de Catupiry", "Borda de Cheddar", "Borda de Chocolate",
                             "Borda de Cream Cheese", "Borda de Mussarela"};
const QStringList kObs = {"Sem cebola", "Troco para 50", "Troco para 100", "Bem assada",
                          "Interfone quebrado", "Cortar em 12 pedaços", "Sem azeitona",
                          "Entregar no portão", "Maionese extra", "Cliente aguarda na portaria"};

// The methods hand data on through the members: users, prices, addresses and the last day's orders
// are remembered as they are written, so later methods can refer to them without querying the
// database. This ties them to the order in gerar().
class Gerador
{
public:
    Gerador(const Bench::Tamanho &t, quint32 semente) : m_t(t), m_rnd(semente) {}

    void gerar();

private:
    // Gives 0 to n - 1, so ids that start at 1 are drawn as 1 + sorte(n).
    int sorte(int n) { return int(m_rnd.bounded(quint32(n))); }
    // Takes one number from the generator each time, whatever the outcome.
    bool chance(double p) { return m_rnd.generateDouble() < p; }
    // Skewed pick: a few entries get most of the hits, as on a real menu.
    int popular(int n) { const double r = m_rnd.generateDouble(); return qMin(n - 1, int(n * r * r * r)); }

    void usuarios();
    void cadastrosFixos();
    void cardapio();
    void clientes();
    void pedidos();
    void filaImpressao();
    void caixas();

    Bench::Tamanho m_t;
    // The one source of chance for all the methods. One extra draw anywhere shifts the numbers of
    // everything generated after it.
    QRandomGenerator m_rnd;

    QVector<int> m_caixas, m_atendentes, m_entregadores, m_garcons;
    QStringList m_nomeUsuario;   // by id
    // Catalogue entries by kind, and their prices.
    QVector<int> m_pizzas[4];    // entries by size (Broto, Média, Grande, Gigante)
    QVector<int> m_bebidas, m_bordas, m_outros;
    // The vectors indexed by id carry a filler in slot 0, since ids start at 1; without it each
    // lookup would give the neighbour's value.
    QVector<double> m_precoEntrada;   // by id_cardapio
    QVector<int> m_enderecoCliente;   // id_cliente by id_endereco
    QVector<QString> m_bairroEndereco;
    QVector<QPair<qint64, int>> m_pedidosHoje;   // (id, has address)
};

void Gerador::usuarios()
{
    // The first administrator (id 1) comes with the new database.
    m_nomeUsuario << QString() << QStringLiteral("admin");
    Lote lote(QStringLiteral("usuario"),
              QStringLiteral("id_usuario, username, nome, fone, email, data, tipo, password, ativo"));
    // The new user's id is the current size of m_nomeUsuario, so the name is appended last. With
    // slot 0 and the administrator in place, the cashiers get 2 to 4, attendants 5 to 8, couriers
    // 9 to 16 and waiters 17 to 21.
    auto novo = [&](const QString &login, const QString &nome, int tipo, QVector<int> &lista) {
        lote.linha({QString::number(m_nomeUsuario.size()), texto(login), texto(nome), texto(QString()), texto(QString()), QStringLiteral("0"),
                    QString::number(tipo), texto(QStringLiteral("00000000000000000000000000000000")),
                    QStringLiteral("1")});
        lista << m_nomeUsuario.size();
        m_nomeUsuario << login;
    };
    for (int i = 1; i <= 3; ++i)
        novo(QStringLiteral("caixa%1").arg(i), QStringLiteral("Caixa %1").arg(i), 2, m_caixas);
    for (int i = 1; i <= 4; ++i)
        novo(QStringLiteral("atendente%1").arg(i), QStringLiteral("Atendente %1").arg(i), 3, m_atendentes);
    for (int i = 1; i <= 8; ++i)
        novo(QStringLiteral("motoboy%1").arg(i), QStringLiteral("Entregador %1").arg(i), 4, m_entregadores);
    for (int i = 1; i <= 5; ++i)
        novo(QStringLiteral("garcom%1").arg(i), QStringLiteral("Garçom %1").arg(i), 6, m_garcons);
}

void Gerador::cadastrosFixos()
{
    executar(QStringLiteral("insert into config (tag, valor) values (63, 'CEPNOVO')"));
    // The masks are powers of two, so an order's `pagamento` can hold several kinds at once: cash
    // 1 and card 2 give 3. pagar() in pedidos() builds it that way.
    executar(QStringLiteral(
        "insert into modo_pag (modo_pagamento, mask, ordem, ativo) values"
        " ('DINHEIRO',1,1,1),('CARTÃO',2,2,1),('CHEQUE',4,3,1),('CONSIGNADO',8,4,1),"
        " ('VÁRIOS',16,5,1),('PAGO ONLINE',32,6,1),('CADERNO',64,7,1),('CARNE',128,8,1)"));
    // No ids are given, so they follow from the order of the rows. PIX has to stay fifth: pagar()
    // writes 5 for it and 1 to 4 for the cards.
    executar(QStringLiteral(
        "insert into bandeira_cartaocredito (nomebandeira, ativo, posicao, codigo) values"
        " ('VISA',1,1,NULL),('MASTERCARD',1,2,NULL),('ELO',1,3,NULL),('AMEX',1,4,NULL),"
        " ('PIX',1,5,'PIX'),('VR REFEIÇÃO',1,6,NULL)"));
    // Here too the order gives the ids that filaImpressao() uses: 1 kitchen, 3 bar, 2 and 4 the
    // two cash desks.
    executar(QStringLiteral(
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante, modelo)"
        " values ('cozinha','Cozinha','COZINHA','/dev/usb/lp0',1,'TM-T20'),"
        " ('caixa1','Caixa 1','CAIXA1','/dev/usb/lp0',1,'TM-T20'),"
        " ('bar','Bar','COZINHA','192.168.0.50:9100',2,'MP-4200'),"
        " ('caixa2','Caixa 2','CAIXA2','/dev/usb/lp0',1,'TM-T20')"));
    Lote defmesa(QStringLiteral("defmesa"), QStringLiteral("numero, nummesa, apelido"));
    // pedidos() draws its table numbers from the same 1 to 30.
    for (int i = 1; i <= 30; ++i)
        defmesa.linha({QString::number(i), texto(QStringLiteral("Mesa %1").arg(i)), texto(QString())});
}

void Gerador::cardapio()
{
    executar(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizzas Tradicionais'),(2,'Pizzas Especiais'),"
        " (3,'Pizzas Doces'),(4,'Bebidas'),(5,'Bordas'),(6,'Esfihas'),(7,'Porções')"));
    // The ids are used as numbers below: 1 to 4 for the pizzas, 5 to 7 for the drinks and 8 for
    // crusts, esfihas and portions.
    executar(QStringLiteral(
        "insert into tamanho (id_tamanho, tamanho) values (1,'Broto'),(2,'Média'),(3,'Grande'),"
        " (4,'Gigante'),(5,'Lata 350ml'),(6,'600ml'),(7,'2 litros'),(8,'Unidade')"));
    // The ids 1 to 4 are what linhaPreco gets as its first argument, and 4 is the section each
    // pizza is linked to in submenu.
    executar(QStringLiteral(
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia) values"
        " (1,'Pizzas',1,1,1),(2,'Bebidas',1,1,2),(3,'Esfihas e Porções',1,1,3),"
        " (4,'Bordas',2,1,4),(5,'Opcionais',4,3,5),(6,'Observações',16,5,6)"));

    Lote item(QStringLiteral("item"), QStringLiteral("id_item, id_tipo, item_nome, item_descricao, cean"));
    Lote preco(QStringLiteral("preco"),
               QStringLiteral("id_preco, id_item, id_tamanho, id, preco, ativo, preco_online"));
    Lote entrada(QStringLiteral("cardapio"), QStringLiteral("id_cardapio, id_menu, id_preco, ativo"));
    Lote submenu(QStringLiteral("submenu"), QStringLiteral("id_cardapio, id_menu, max"));
    Lote estoque(QStringLiteral("estoque"), QStringLiteral("id_preco, qmin, qopt, quant"));
    m_precoEntrada << 0.0;
    int idItem = 0, idPreco = 0;
    // Writes a price line for the item in idItem, so novoItem has to be called before it. The
    // online price is 10% higher: 40.00 in the store is 44.00 online.
    auto linhaPreco = [&](int tipoMenuSecao, int tamanho, double valor, const QString &codigo) {
        ++idPreco;
        preco.linha({QString::number(idPreco), QString::number(idItem), QString::number(tamanho),
                     texto(codigo), dinheiro(valor), QStringLiteral("1"), dinheiro(valor * 1.1)});
        entrada.linha({QString::number(idPreco), QString::number(tipoMenuSecao),
                       QString::number(idPreco), QStringLiteral("1")});
        m_precoEntrada << valor;
        return idPreco;   // one catalogue entry per price line: same id
    };
    auto novoItem = [&](int tipo, const QString &nome, int setor) {
        ++idItem;
        item.linha({QString::number(idItem), QString::number(tipo), texto(nome), texto(nome),
                    texto(QString::number(setor))});
    };

    for (int i = 0; i < kBebidas.size(); ++i) {
        novoItem(4, kBebidas.at(i), 2);
        // Each drink gets three sizes, 3.00 apart: the second in the list (i = 1) costs 6.00, 9.00
        // and 12.00.
        for (int tam = 5; tam <= 7; ++tam)
            m_bebidas << linhaPreco(2, tam, 5 + 3 * (tam - 5) + i % 3, QStringLiteral("B%1").arg(idItem));
    }
    for (int i = 0; i < kBordas.size(); ++i) {
        novoItem(5, kBordas.at(i), 1);
        m_bordas << linhaPreco(4, 8, 8 + i, QStringLiteral("BD%1").arg(idItem));
    }
    // Pizzas fill the catalogue up to the wanted number of price lines; a few
    // esfihas and portions stand beside them.
    const int pizzasPorVariante = kSabores.size();
    int n = 0;
    // Asks for room for a pizza's four sizes, so the catalogue never passes the wanted number and
    // may stop up to three lines short. The drinks and crusts have already used 35 lines.
    while (idPreco + 4 <= m_t.precos) {
        // n runs through the flavours first, then the variants, then starts a new round after 40 x
        // 30 = 1200 names. For n = 1245 this gives flavour 5, variant 1 and round 1: "Pizza Quatro
        // Queijos Especial 2".
        const int sabor = n % pizzasPorVariante;
        const int variante = (n / pizzasPorVariante) % kVariantes.size();
        const int rodada = n / (pizzasPorVariante * kVariantes.size());
        // Raised before the test, so the esfiha branch also moves on when it continues. The 25th,
        // 50th and so on become esfihas; the first is n = 24, flavour 24, at 4.5 + 4 = 8.50.
        ++n;
        if (n % 25 == 0) {
            novoItem(6, QStringLiteral("Esfiha de ") + kSabores.at(sabor) + kVariantes.at(variante), 1);
            m_outros << linhaPreco(3, 8, 4.5 + sabor % 5, QStringLiteral("E%1").arg(idItem));
            continue;
        }
        QString nome = QStringLiteral("Pizza ") + kSabores.at(sabor) + kVariantes.at(variante);
        if (rodada > 0)
            nome += QStringLiteral(" %1").arg(rodada + 1);
        // Sweet flavours go to type 3 whatever their variant; the rest go to 1 when plain and to 2
        // with a variant.
        const int tipo = sabor >= 36 ? 3 : (variante == 0 ? 1 : 2);
        novoItem(tipo, nome, 1);
        // A plain flavour 8 has a base of 32 + 8 = 40. The size factors below are 0.80, 1.05, 1.30
        // and 1.55, so its four prices are 32.00, 42.00, 52.00 and 62.00.
        const double base = 32 + sabor % 9 + (variante ? 6 : 0);
        for (int tam = 1; tam <= 4; ++tam) {
            const int id = linhaPreco(1, tam, base * (0.55 + 0.25 * tam), QString::number(100 + idItem));
            m_pizzas[tam - 1] << id;
            submenu.linha({QString::number(id), QStringLiteral("4"), QStringLiteral("1")});
            // Only the third size gets a stock row.
            if (tam == 3)
                estoque.linha({QString::number(idPreco), QStringLiteral("5"), QStringLiteral("20"),
                               QString::number(sorte(50))});
        }
    }
}

void Gerador::clientes()
{
    // Registrations start 400 days before the first day of orders. Each customer falls at random
    // within those 400 days, plus 300 seconds per id, which moves the dates on by one day for
    // every 288 customers.
    const qint64 inicio = Bench::fimDoAno().toSecsSinceEpoch() - qint64(m_t.dias + 400) * 86400;
    {
        Lote lote(QStringLiteral("cliente"),
                  QStringLiteral("id_cliente, nome, email, fone, celular, cadastro, obscliente, cpf, nasc"));
        for (int id = 1; id <= m_t.clientes; ++id) {
            QString nome = kNomes.at(sorte(kNomes.size()));
            // A name has two to four parts, as the second first name and the second surname are
            // each drawn by chance.
            if (chance(0.4))
                nome += QLatin1Char(' ') + kNomes.at(sorte(kNomes.size()));
            nome += QLatin1Char(' ') + kSobrenomes.at(sorte(kSobrenomes.size()));
            if (chance(0.5))
                nome += QLatin1Char(' ') + kSobrenomes.at(sorte(kSobrenomes.size()));
            // The elements of a braced list are evaluated from left to right, so the draws for
            // phone, date and note come in that order. The numbers are padded with zeros: 7 and 42
            // give (11) 2007-0042.
            lote.linha({QString::number(id), texto(nome), texto(QString()),
                        texto(QStringLiteral("(11) 2%1-%2").arg(sorte(1000), 3, 10, QLatin1Char('0'))
                                  .arg(sorte(10000), 4, 10, QLatin1Char('0'))),
                        texto(QStringLiteral("(11) 9%1-%2").arg(sorte(10000), 4, 10, QLatin1Char('0'))
                                  .arg(sorte(10000), 4, 10, QLatin1Char('0'))),
                        QString::number(inicio + sorte(400 * 86400) + qint64(id) * 300),
                        chance(0.1) ? texto(kObs.at(sorte(kObs.size()))) : QStringLiteral("NULL"),
                        texto(QString()), QStringLiteral("0")});
        }
    }
    Lote lote(QStringLiteral("endereco"),
              QStringLiteral("id_endereco, id_cliente, rua, numero, bloco, apto, bairro, cidade, estado,"
                             " cep, ativo, km"));
    m_enderecoCliente << 0;
    m_bairroEndereco << QString();
    for (int id = 1; id <= m_t.enderecos; ++id) {
        // Every customer has one address; the rest are second addresses.
        const int cliente = id <= m_t.clientes ? id : 1 + sorte(m_t.clientes);
        const QString bairro = kBairros.at(sorte(kBairros.size()));
        // Block and flat are filled in together or both left empty.
        const bool predio = chance(0.3);
        // The distance runs from 0.5 to 8.4 km, in steps of 0.1.
        lote.linha({QString::number(id), QString::number(cliente), texto(kRuas.at(sorte(kRuas.size()))),
                    texto(QString::number(1 + sorte(2500))),
                    texto(predio ? QStringLiteral("Bloco %1").arg(QChar('A' + sorte(4))) : QString()),
                    texto(predio ? QString::number(11 + sorte(180)) : QString()), texto(bairro),
                    texto(QStringLiteral("São Paulo")), texto(QStringLiteral("SP")),
                    texto(QStringLiteral("03%1-%2").arg(sorte(1000), 3, 10, QLatin1Char('0'))
                              .arg(sorte(1000), 3, 10, QLatin1Char('0'))),
                    QStringLiteral("1"), QString::number(0.5 + sorte(80) / 10.0, 'f', 1)});
        // Appended in the order of the ids, so the index is the address id by which pedidos()
        // finds the customer.
        m_enderecoCliente << cliente;
        m_bairroEndereco << bairro;
    }
}

void Gerador::pedidos()
{
    Lote pedido(QStringLiteral("pedido"),
                QStringLiteral("id_pedido, user_caixa, user_entrega, user_cozinha, id_endereco, desconto,"
                               " entrega, total, horario, pagamento, troco, status, limite, id_cliente,"
                               " user_admin, id_mesa, servico, id_caixa, id_entrega, embalagem, obsfinal,"
                               " id_admin, user_entrada, id_entrada, horario_entrega, nickname, cpf,"
                               " correlationid, voucher, target, ifoodvalor, merchantvalor, couvert"));
    Lote detalhe(QStringLiteral("pedido_detalhe"),
                 QStringLiteral("id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda,"
                                " id_usuario, valorItem"));
    Lote pagto(QStringLiteral("formapagto"),
               QStringLiteral("id_pedido, valor, modopagto, id_bandeira, troco, id_caixa, data"));
    Lote mesa(QStringLiteral("mesa"),
              QStringLiteral("id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas"));

    const qint64 fim = Bench::fimDoAno().toSecsSinceEpoch();
    // Takes the end of the year to be 23:30 of the last day, and steps back to that day's
    // midnight. The other days are counted back from it in whole days of 86400 seconds.
    const qint64 meiaNoiteHoje = fim - (23 * 3600 + 30 * 60);
    // Orders per day: Friday to Sunday are busier; the last day ("today") is an
    // average one. The counts add up to the wanted total.
    QVector<double> pesos;
    double soma = 0;
    for (int dia = 0; dia < m_t.dias; ++dia) {
        const qint64 meiaNoite = meiaNoiteHoje - qint64(m_t.dias - 1 - dia) * 86400;
        // Twelve hours are added to land at noon, well inside the day, and the offset is fixed at
        // three hours behind UTC. The weekday therefore doesn't depend on the time zone of the
        // machine.
        const int semana = QDateTime::fromSecsSinceEpoch(meiaNoite + 43200, Qt::OffsetFromUTC, -10800)
                               .date().dayOfWeek();
        // Days 5 to 7 are Friday to Sunday and weigh from about 1.15 to 1.55; the others from 0.68
        // to 0.92. The last day makes no draw.
        const double peso = dia == m_t.dias - 1 ? 1.0
                          : (semana >= 5 ? 1.35 : 0.8) * (0.85 + 0.3 * m_rnd.generateDouble());
        pesos << peso;
        soma += peso;
    }
    QVector<int> porDia;
    int distribuidos = 0;
    for (double peso : pesos) {
        // The cast drops the fraction, so the days add up to a little less than the total. The
        // first day takes the rest: 100 orders over three equal days give 33 each, and the first
        // ends with 34.
        porDia << int(m_t.pedidos * peso / soma);
        distribuidos += porDia.constLast();
    }
    porDia[0] += m_t.pedidos - distribuidos;
    qint64 id = 0;
    int idMesa = 0;
    for (int dia = 0; dia < m_t.dias; ++dia) {
        const qint64 meiaNoite = meiaNoiteHoje - qint64(m_t.dias - 1 - dia) * 86400;
        const bool hoje = dia == m_t.dias - 1;
        const int quantos = porDia.at(dia);
        // Orders between 11:00 and 23:30, most in the evening.
        QVector<qint64> horas;
        for (int i = 0; i < quantos; ++i) {
            const double r = m_rnd.generateDouble();
            // Three in four fall from 18:00 to 23:30, the others from 11:00 to 18:00. An evening
            // draw of 0.5 gives 18 + 2.75 hours, which is 20:45.
            const double noite = chance(0.75) ? 18 + 5.5 * r : 11 + 7 * r;
            horas << meiaNoite + qint64(noite * 3600);
        }
        // Sorted so that the order ids rise with the time, as they would in a store that numbers
        // orders as they come in.
        std::sort(horas.begin(), horas.end());
        // The cashiers take turns by day. caixas() works out the same turn for its closings, so
        // the two formulas must change together.
        const int caixaDia = m_caixas.at(dia % m_caixas.size());
        for (qint64 horario : horas) {
            ++id;
            // One draw decides the kind: below 0.45 a delivery, above 0.82 a table, and the 37%
            // between them neither.
            const double tipoPedido = m_rnd.generateDouble();
            const bool entrega = tipoPedido < 0.45;
            const bool mesaPedido = !entrega && tipoPedido > 0.82;
            QString userEntrada = m_nomeUsuario.at(m_atendentes.at(sorte(m_atendentes.size())));
            QString correlation = QStringLiteral("NULL");
            // A fifth of the deliveries come from online services, and only these get a
            // correlation id; the others keep NULL.
            if (entrega && chance(0.2)) {
                userEntrada = chance(0.7) ? QStringLiteral("IFOOD") : QStringLiteral("PRATOLIVRE");
                correlation = texto(QStringLiteral("%1-%2").arg(m_rnd.generate(), 8, 16, QLatin1Char('0'))
                                        .arg(m_rnd.generate64(), 16, 16, QLatin1Char('0')));
            }
            int idEndereco = 0, idCliente = 0, idMesaPedido = 0, idEntregador = 0;
            if (entrega) {
                // popular() cubes its draw, so low ids come up far more often: a draw of 0.5 gives
                // 0.125, entry 126 of 1000, and half of all orders go to the first eighth of the
                // addresses. The customer is then read from the address, so the two match.
                idEndereco = 1 + popular(m_t.enderecos);
                idCliente = m_enderecoCliente.at(idEndereco);
                idEntregador = m_entregadores.at(sorte(m_entregadores.size()));
            } else if (!mesaPedido && chance(0.15)) {
                idCliente = 1 + sorte(m_t.clientes);
            }
            const qint64 idadeMin = (fim - horario) / 60;
            int status = 16;
            if (chance(0.03))
                status = 32;
            // In the last two hours of the last day the age decides and replaces the status set
            // above, 32 included. In steps of 25 minutes it is 1, 2, 4, 8 and then 16, so an order
            // 60 minutes old gets 60 / 25 = 2, status 4.
            if (hoje && idadeMin < 120) {
                static const int andamento[] = {1, 2, 4, 8, 16};
                status = andamento[qMin<qint64>(4, idadeMin / 25)];
                if (entrega && userEntrada != QLatin1String("IFOOD") && idadeMin < 30 && chance(0.1))
                    status = 128;   // waiting in the integration queue
            }
            if (mesaPedido) {
                // Each table order opens a table row of its own. Only status 16 gets a closing
                // time, from 1 to 2.5 hours after the opening; the others have 0.
                idMesaPedido = ++idMesa;
                const int pessoas = 1 + sorte(6);
                mesa.linha({QString::number(idMesaPedido), QString::number(1 + sorte(30)),
                            QString::number(horario), QString::number(status == 16 ? horario + 3600 + sorte(5400) : 0),
                            QString::number(pessoas)});
            }

            // Lines: pizzas (whole or in flavour fractions, some with a crust), drinks.
            double total = 0;
            qint64 hora = horario;
            const int usuarioLinha = mesaPedido ? m_garcons.at(sorte(m_garcons.size()))
                                                : m_atendentes.at(sorte(m_atendentes.size()));
            // `preco` stores the full price and valorItem the share: halves of pizzas at 52.00 and
            // 46.00 are two rows worth 26.00 and 23.00, so 49.00 goes into the total. It captures
            // by reference, so the total and the time are those of the current order.
            auto linha = [&](int entrada, double qtde, int fracao, const QString &obs) {
                const double preco = m_precoEntrada.at(entrada);
                const double valor = preco * qtde / fracao;
                total += valor;
                detalhe.linha({QString::number(id), QString::number(entrada), QString::number(hora),
                               QString::number(qtde, 'f', 3), obs.isEmpty() ? QStringLiteral("NULL") : texto(obs),
                               dinheiro(preco), QString::number(fracao), QString::number(mesaPedido ? 1 + sorte(4) : 0),
                               QString::number(usuarioLinha), dinheiro(valor)});
            };
            const int pizzas = 1 + (chance(0.45) ? 1 : 0) + (chance(0.12) ? 1 : 0);
            for (int p = 0; p < pizzas; ++p) {
                // The chained draws give the third size 60%, the second 20%, the first 14% and the
                // fourth 6%.
                const int tam = chance(0.6) ? 2 : (chance(0.5) ? 1 : (chance(0.7) ? 0 : 3));
                const QVector<int> &lista = m_pizzas[tam];
                // Half the pizzas have two flavours, 7.5% three and the rest one. The note goes on
                // the first flavour's row only, so it isn't repeated for one pizza.
                const int fracao = chance(0.5) ? 2 : (chance(0.15) ? 3 : 1);
                const QString obs = chance(0.06) ? kObs.at(sorte(kObs.size())) : QString();
                for (int f = 0; f < fracao; ++f)
                    linha(lista.at(popular(lista.size())), 1, fracao, f == 0 ? obs : QString());
                if (chance(0.3))
                    linha(m_bordas.at(sorte(m_bordas.size())), 1, 1, QString());
                hora += 60 * (1 + sorte(10));
            }
            // popular() needs a list that isn't empty, as it gives -1 for a size of 0. The first
            // esfiha comes after 35 + 24 x 4 = 131 price lines, so the catalogue size must be at
            // least 135.
            if (chance(0.2))
                linha(m_outros.at(popular(m_outros.size())), 2 + sorte(6), 1, QString());
            const int bebidas = chance(0.6) ? 1 + sorte(2) : 0;
            for (int b = 0; b < bebidas; ++b)
                linha(m_bebidas.at(popular(m_bebidas.size())), 1 + sorte(2), 1, QString());

            const double taxa = entrega ? 4 + sorte(8) : 0;
            const double desconto = chance(0.05) ? 5 : 0;
            const double servico = mesaPedido ? total * 0.1 : 0;
            // The order's total column holds the goods alone; this is what the customer pays. A
            // table with 80.00 of goods, 8.00 of service and a discount of 5.00 pays 83.00.
            const double aPagar = total + taxa + servico - desconto;
            int pagamento = 0;
            // Only finished orders have payments and a cashier. The others keep pagamento 0, caixa
            // 0 and an empty user.
            const bool pago = status == 16;
            const int caixa = pago ? caixaDia : 0;
            if (pago) {
                auto pagar = [&](double valor, int modo) {
                    int bandeira = 0;
                    if (modo == 2)
                        bandeira = chance(0.35) ? 5 : 1 + sorte(4);   // 5 = PIX
                    pagamento |= modo;
                    // Half the cash payments record change, as if paid up to the next multiple of
                    // 50: for 83.00 the remainder is 33, so the change is 17.00.
                    pagto.linha({QString::number(id), dinheiro(valor), QString::number(modo),
                                 QString::number(bandeira), dinheiro(modo == 1 && chance(0.5) ? 50 - std::fmod(valor, 50) : 0),
                                 QString::number(caixa), QString::number(horario + 1800 + sorte(3600))});
                };
                // Comes before the cash and card draws, so an online order has a single payment of
                // kind 32 for the whole amount.
                if (userEntrada == QLatin1String("IFOOD") || userEntrada == QLatin1String("PRATOLIVRE")) {
                    pagar(aPagar, 32);
                } else if (chance(0.42)) {
                    // The cash part is 30 to 70% of the amount, cut to a whole number, and the
                    // card takes the rest, so the two add up: 83.00 at 50% gives 41.00 and 42.00.
                    const double parte = std::floor(aPagar * (0.3 + 0.4 * m_rnd.generateDouble()));
                    pagar(parte, 1);
                    pagar(aPagar - parte, 2);
                } else {
                    pagar(aPagar, chance(0.35) ? 1 : 2);
                }
            }
            const QString userCaixa = pago ? m_nomeUsuario.at(caixa) : QString();
            const QString userEntrega = entrega ? m_nomeUsuario.at(idEntregador)
                                                : (mesaPedido ? QStringLiteral("Mesa %1").arg(1 + sorte(30)) : QString());
            const bool ifood = userEntrada == QLatin1String("IFOOD");
            // Written after its lines and payments, because the total and the payment mask are
            // known only now. The promised limit is 45 minutes after the order; deliveries with
            // status 8 or more have a delivery time 25 minutes after it.
            pedido.linha({QString::number(id), texto(userCaixa), texto(userEntrega), texto(QString()),
                          QString::number(idEndereco), dinheiro(desconto), dinheiro(taxa), dinheiro(total),
                          QString::number(horario), QString::number(pagamento), dinheiro(0), QString::number(status),
                          QString::number(horario + 2700), QString::number(idCliente), texto(QString()),
                          QString::number(idMesaPedido), dinheiro(servico), QString::number(caixa),
                          QString::number(idEntregador), QString::number(entrega && chance(0.3) ? 1 : 0),
                          chance(0.12) ? texto(kObs.at(sorte(kObs.size()))) : QStringLiteral("NULL"),
                          QStringLiteral("0"), texto(userEntrada), QStringLiteral("0"),
                          QString::number(entrega && status >= 8 ? horario + 1500 : 0),
                          texto(QStringLiteral("CAIXA%1").arg(1 + sorte(2))), texto(QStringLiteral(" ")),
                          correlation, dinheiro(0), ifood ? texto(QStringLiteral("CART")) : QStringLiteral("NULL"),
                          dinheiro(ifood && desconto > 0 ? desconto : 0), dinheiro(0),
                          dinheiro(0)});
            if (hoje)
                m_pedidosHoje << qMakePair(id, idEndereco);
        }
    }
    // Closed here so that the counts printed below are of rows already sent.
    pedido.fechar();
    detalhe.fechar();
    pagto.fechar();
    mesa.fechar();
    saida << "pedidos " << pedido.total() << ", linhas " << detalhe.total() << ", pagamentos "
          << pagto.total() << ", mesas " << mesa.total() << "\n";
    saida.flush();
}

// A day's print queue left unprinted: kitchen and bar tickets of every order of the
// last day, and the delivery ticket of the orders with an address.
void Gerador::filaImpressao()
{
    Lote fila(QStringLiteral("fila_impressao"),
              QStringLiteral("id_prt, pedido, arquivo, tipo, nummesa, comanda, texto"));
    const QString ticket = QStringLiteral("PEDIDO\n1 x Pizza Grande\n  1/2 Calabresa\n  1/2 Mussarela\n")
                               .repeated(6);
    for (const auto &p : m_pedidosHoje) {
        fila.linha({QStringLiteral("1"), QString::number(p.first), texto(QString()), QStringLiteral("1"),
                    QStringLiteral("0"), QStringLiteral("0"), texto(ticket)});
        if (chance(0.5))
            fila.linha({QStringLiteral("3"), QString::number(p.first), texto(QString()), QStringLiteral("1"),
                        QStringLiteral("0"), QStringLiteral("0"), texto(ticket)});
        // Each order has one more ticket at one of the two cash desks: tipo 2 when it has an
        // address, 3 when the address id is 0.
        fila.linha({QString::number(chance(0.5) ? 2 : 4), QString::number(p.first), texto(QString()),
                    QString::number(p.second ? 2 : 3), QStringLiteral("0"), QStringLiteral("0"), texto(ticket)});
    }
}

// Opening of each cashier's session and one closing per working day.
void Gerador::caixas()
{
    const qint64 fim = Bench::fimDoAno().toSecsSinceEpoch();
    // 13 hours before the 23:30 that ends the year.
    const qint64 aberturaHoje = fim - 13 * 3600;   // 10:30
    Lote caixa(QStringLiteral("caixa"), QStringLiteral("id_usuario, data, valor_abertura"));
    for (int c : m_caixas)
        caixa.linha({QString::number(c), QString::number(aberturaHoje), QStringLiteral("100.00")});
    Lote fechamento(QStringLiteral("fechamentocaixa"),
                    QStringLiteral("id_usuario, horario, abertura, total_cartao, venda_cartao,"
                                   " total_dinheiro, venda_dinheiro, id_gerente, user_gerente, aprovado,"
                                   " totalpix, vendapix"));
    // Counts back from yesterday, so the last day has no closing and its sessions stay open.
    for (int dia = 1; dia < m_t.dias; ++dia) {
        // Turns the backward count into the day index that pedidos() uses, so each closing belongs
        // to the cashier who took that day's payments.
        const int c = m_caixas.at((m_t.dias - 1 - dia) % m_caixas.size());
        const double cartao = 2000 + sorte(3000), dinheiroDia = 800 + sorte(1500), pix = 500 + sorte(1000);
        // Opening time plus 13 hours and 20 minutes puts the closing at 23:50. The cash total
        // includes the opening 100.00 and the cash sales don't. The figures are drawn at random,
        // so they don't add up to the day's payments.
        fechamento.linha({QString::number(c), QString::number(aberturaHoje - qint64(dia) * 86400 + 13 * 3600 + 1200),
                          QStringLiteral("100.00"), dinheiro(cartao), dinheiro(cartao), dinheiro(dinheiroDia + 100),
                          dinheiro(dinheiroDia), QStringLiteral("1"), texto(QStringLiteral("admin")),
                          QStringLiteral("1"), dinheiro(pix), dinheiro(pix)});
    }
}

void Gerador::gerar()
{
    QElapsedTimer relogio;
    relogio.start();
    // With these two checks off the load runs faster, but the server no longer vouches for the
    // rows: unique ids and valid references depend on the counters and vectors of this class.
    executar(QStringLiteral("set session unique_checks=0"));
    executar(QStringLiteral("set session foreign_key_checks=0"));
    // Without this every batch would be its own transaction and the commits in enviarLote would do
    // nothing.
    executar(QStringLiteral("set autocommit=0"));
    // The order is fixed: orders need the users, the catalogue and the addresses, the print queue
    // needs the last day's orders, and the closings need the cashiers.
    usuarios();
    cadastrosFixos();
    cardapio();
    clientes();
    pedidos();
    filaImpressao();
    caixas();
    // Stores the batches since the last commit in enviarLote. The methods have returned by now, so
    // their batches have all been sent.
    executar(QStringLiteral("commit"));
    executar(QStringLiteral("set autocommit=1"));
    // Refreshes the statistics the server's optimizer plans with, which a bulk load can leave out
    // of date.
    executar(QStringLiteral("analyze table pedido, pedido_detalhe, formapagto, cliente, endereco,"
                            " preco, item, cardapio, fila_impressao, mesa"));
    // Written last, so the marker table is there only when the load got to its end.
    executar(QStringLiteral("create table `%1` (tamanho varchar(10), fim bigint)").arg(Bench::tabelaMarca));
    executar(QStringLiteral("insert into `%1` values (%2, %3)")
                 .arg(Bench::tabelaMarca, texto(m_t.nome))
                 .arg(Bench::fimDoAno().toSecsSinceEpoch()));
    saida << "gerado em " << relogio.elapsed() / 1000 << " s\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    saida.setCodec("UTF-8");
    Bench::silenciarDebug();
    const QStringList args = app.arguments();
    if (args.size() < 2)
        falhar(QStringLiteral("uso: pdv_bench_gerar <banco> [full|tenth|smoke] [semente]"));
    Bench::Tamanho tamanho;
    // With no size given "full" is used; an unknown name ends the program before the database is
    // touched.
    if (!Bench::tamanhoPorNome(args.value(2, QStringLiteral("full")), &tamanho))
        falhar(QStringLiteral("tamanho desconhecido: ") + args.value(2));
    // Text that isn't a number gives seed 0, and no seed gives 1.
    const quint32 semente = args.value(3, QStringLiteral("1")).toUInt();
    const QString banco = args.at(1);

    {
        // Connects without naming a database, since the wanted one may not exist yet. The
        // connection is closed again before NovoBanco::criar sets up the new database.
        QString erro;
        if (!Conexao::abrirPadrao(Bench::parametros(QString()), &erro))
            falhar(erro);
        executar(QStringLiteral("drop database if exists `%1`").arg(banco));
        Conexao::fecharPadrao();
    }
    QString senha, erro;
    if (!NovoBanco::criar(Bench::parametros(banco), &senha, &erro))
        falhar(erro);
    saida << "banco " << banco << " (" << tamanho.nome << ", semente " << semente << ")\n";
    // Shows the line now, as the load that follows can take long.
    saida.flush();
    Gerador(tamanho, semente).gerar();
    return 0;
}
