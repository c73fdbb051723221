/*
 * Exercises the file features of the Preco screen end to end: reading a price CSV, writing the
 * list out as CSV or TXITENS.txt, and reading an edited export back. A test starts from a reloaded
 * fixture, opens the screen, queues the answers to the questions it will meet and then clicks,
 * since a click that opens a modal box returns after that box is closed. EscolhaRoteiro supplies
 * the file and folder choices, while ModalDriver answers dialogs and message boxes and records
 * their titles and texts. Results are then checked in the widgets, in the database and in the
 * bytes of the written files. Database and temporary folder are shared by the whole run; screen,
 * driver and chooser are made anew for each test.
 */
#include "catalog/preco.h"
#include "support/cardapiofixture.h"
#include "support/colunamodelo.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQuery>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// The click is delivered synchronously, so whatever modal boxes the button opens must have their
// answers queued before this call.
void clicar(QWidget *tela, const char *nome)
{
    QTest::mouseClick(filho<QPushButton>(tela, nome), Qt::LeftButton);
}

// True means the file opened and took every byte; old content is truncated first, so a shorter
// file leaves no tail of an earlier one.
bool gravar(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened yields the text "<ausente>", so that in a comparison a missing file
// differs from an empty one.
QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The lines of a file, each with its end, sorted (the list has no fixed order).
QList<QByteArray> linhasOrdenadas(const QByteArray &bytes)
{
    QList<QByteArray> l;
    int inicio = 0;
    while (inicio < bytes.size()) {
        const int fim = bytes.indexOf('\n', inicio);
        // A last line without a line end runs to the end of the bytes, so a missing final "\n"
        // shows up as a difference instead of losing the line.
        const int ate = fim < 0 ? bytes.size() : fim + 1;
        l << bytes.mid(inicio, ate - inicio);
        inicio = ate;
    }
    std::sort(l.begin(), l.end());
    return l;
}

QStringList textosCombo(QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// A view that has no model yet counts as an empty list, which lets tests compare it without caring
// whether the screen has filled it.
QStringList textosLista(QListView *v)
{
    return v->model() ? textosColuna(*v->model(), 0) : QStringList();
}

QTableView *precos(Preco &p)
{
    return filho<QTableView>(&p, "tableView_precos");
}

} // namespace

// Qt Test runs the private slots as tests and feeds a test from the slot of the same name ending
// in _data. The helpers below are plain private methods, so they are not run as tests.
class TstPrecoArquivos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void importar();
    void recusas_data();
    void recusas();
    void falhaDeLinha();
    void nomesSemCaixa();
    void limpar();

    void exportarCsv();
    void exportarTxItens();
    void exportacaoSemPasta_data();
    void exportacaoSemPasta();

    void reimportar_data();
    void reimportar();

private:
    std::unique_ptr<Preco> abrir();
    QStringList nomesBanco(const QString &tabela);
    void lerArquivo(Preco &p, const QByteArray &conteudo, ModalDriver &driver);
    // Created once in initTestCase() and kept for all tests; init() restores the table contents,
    // not the connection.
    QScopedPointer<TestDatabase> m_db;
    // Files written by one test are still here in the next one, so a test that expects a file to
    // be absent has to remove it first.
    QTemporaryDir m_dir;
    // Answers the screen's file and folder questions.
    std::unique_ptr<EscolhaRoteiro> m_escolha;
};

// A failed check here makes Qt Test skip the test functions, so they can use m_db and m_dir
// without checking them again.
void TstPrecoArquivos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_dir.isValid());
}

// Runs before each test and each data row. The trigger goes first because falhaDeLinha() may stop
// before its own drop, and a trigger left behind would reject stock rows with quantity 13 in later
// tests. Making the temporary folder current keeps files written under a relative name inside it.
void TstPrecoArquivos::init()
{
    QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS recusa")));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    QVERIFY(QDir::setCurrent(m_dir.path()));
    m_escolha = std::make_unique<EscolhaRoteiro>();
}

void TstPrecoArquivos::cleanup()
{
    m_escolha.reset();
}

// The fixture and any extra rows must be in the database before this call, so that the screen
// opens on them. The caller owns the screen, which is destroyed when the test function ends.
std::unique_ptr<Preco> TstPrecoArquivos::abrir()
{
    auto p = std::make_unique<Preco>();
    p->IniciarTela(nullptr);
    p->ConectarBanco(7);
    p->show();
    return p;
}

// Works for tables that have a column of their own name, such as tipo and tamanho: the single
// arg() fills both %1 marks, giving "select tipo from tipo". The query runs on the default
// database connection.
QStringList TstPrecoArquivos::nomesBanco(const QString &tabela)
{
    QStringList l;
    QSqlQuery q;
    q.exec(QStringLiteral("select %1 from %1").arg(tabela));
    while (q.next())
        l << q.value(0).toString();
    return l;
}

// Reads a file through "Ler CSV"; the caller scripts the driver's answers.
void TstPrecoArquivos::lerArquivo(Preco &p, const QByteArray &conteudo, ModalDriver &driver)
{
    // The same name is reused on each read, so a second read in one test replaces the first file.
    // The caller must have queued the driver's answer already, because the click below blocks on
    // the message box. A failed check leaves this helper but not the test that called it.
    const QString caminho = m_dir.filePath(QStringLiteral("entrada.csv"));
    QVERIFY(gravar(caminho, conteudo));
    m_escolha->responder(caminho);
    clicar(&p, "pushButton_csv");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The last title is taken because a test may read more than one file with the same chooser.
    QCOMPARE(m_escolha->titulos().last(), QStringLiteral("Open CSV file"));
}

// The three lines cover three cases: a new item with a new category and size, an existing item
// with a size it had no price for, and an item and size that already have a price. The second line
// also leaves its three stock columns empty, which is accepted.
void TstPrecoArquivos::importar()
{
    auto p = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    lerArquivo(*p,
               "50;Pizza Atum;Atum e cebola;Salgadas;Fam\xc3\xadlia;60.00;2;1;5;1;3;55.00\r\n"
               "51;Pizza Mussarela;Outra;Pizza;Broto;25.50;0;0;;;;0\r\n"
               "52;Pizza Calabresa;x;Pizza;Grande;99.00;0;1;1;1;1;0\r\n",
               driver);
    QCOMPARE(driver.titulos(), QStringList{"Leitura de Arquivo CSV"});
    QCOMPARE(driver.textos(), QStringList{"Confira os dados e faça a importação dos dados!"});
    // The two lists show names the database lacks: Pizza, Broto and Grande are also in the file
    // but are known already, so they stay out.
    QCOMPARE(textosLista(filho<QListView>(p.get(), "listView_tipos")), QStringList{"Salgadas"});
    QCOMPARE(textosLista(filho<QListView>(p.get(), "listView_tamanho")), QStringList{"Família"});
    auto *tabela = filho<QTableView>(p.get(), "tableView");
    QCOMPARE(tabela->model()->rowCount(), 3);
    QCOMPARE(tabela->model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Promoção (R$)"));
    QVERIFY(filho<QPushButton>(p.get(), "pushButton_importar")->isEnabled());

    driver.responder(QMessageBox::Ok);
    clicar(p.get(), "pushButton_importar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Atualização de Dados"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Dados atualizados com sucesso!"));
    QCOMPARE(m_db->contar("item", "item_nome='Pizza Atum' and cean='255'"), 1);
    // The fixture has 6 prices and the file 3 lines, yet the total is 8: Pizza Calabresa in Grande
    // exists already and adds no row. Stock goes from 1 to 3 for the same reason.
    QCOMPARE(m_db->contar("preco"), 8);
    QCOMPARE(m_db->contar("estoque"), 3);
    // The existing price stays at 45.00 although the file says 99.00, so this import adds prices
    // and does not overwrite them.
    QCOMPARE(m_db->valor("select preco from preco where id_item=1 and id_tamanho=1").toDouble(), 45.0);
    // After a successful import the preview is emptied and the button disabled, so the same rows
    // cannot be sent twice by a second click.
    QVERIFY(!filho<QPushButton>(p.get(), "pushButton_importar")->isEnabled());
    QCOMPARE(tabela->model()->rowCount(), 0);
    QCOMPARE(precos(*p)->model()->rowCount(), 8);
    QVERIFY(textosCombo(filho<QComboBox>(p.get(), "comboBox_tipoitem_preco")).contains("Salgadas"));
    QVERIFY(textosCombo(filho<QComboBox>(p.get(), "comboBox_tamanhoitem")).contains("Família"));
    // Five fixture items plus Pizza Atum; the other two lines reuse existing items.
    QCOMPARE(filho<QTableView>(p.get(), "tableView_itens")->model()->rowCount(), 6);
}

void TstPrecoArquivos::recusas_data()
{
    // A valid line with its 12 columns. It is placed before bad lines to prove that the reported
    // line number follows the position in the file, counted from 1.
    const QByteArray boa = "60;Pizza Atum;d;Pizza;Grande;10.00;0;1;1;1;1;0\n";
    const QString colunas = QStringLiteral("Número de colunas incorreto (12)! %1\nID|Item|Descrição|Tipo|Tamanho|"
                                           "Preço|Validade|Fracionado|Quantidade|Min|Òtima|Promoção");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cabeçalho") << "ID;Item;Descrição;Tipo;Tamanho;Preço;Validade;Fracionado;Quantidade;Min;"
                                  "Ótima;Promoção\n" + boa
                               << "Preço incorreto" << "Erro de Preço na linha: 1";
    // This import wants a plain number with a decimal point: "12,50" and "1,234.50" are both
    // refused. The re-import tested in reimportar() is different and accepts a decimal comma.
    QTest::newRow("vírgula decimal") << QByteArray("60;Pizza Atum;d;Pizza;Grande;12,50;0;1;1;1;1;0\n")
                                     << "Preço incorreto" << "Erro de Preço na linha: 1";
    QTest::newRow("milhar") << boa + "61;Pizza Atum;d;Pizza;Broto;1,234.50;0;1;1;1;1;0\n"
                            << "Preço incorreto" << "Erro de Preço na linha: 2";
    QTest::newRow("promoção vazia") << boa + boa + "61;Pizza Atum;d;Pizza;Broto;12.50;0;1;1;1;1;\n"
                                    << "Preço Promo incorreto" << "Erro de Preço Promo na linha: 3";
    QTest::newRow("11 colunas") << QByteArray("60;Pizza Atum;d;Pizza;Grande;10.00;0;1;1;1;1\n")
                                << "Arquivo Bairros CSV" << colunas.arg(11);
    // A line that is too wide is reported by its count alone, here 13, while a short line after a
    // good one is reported with its number, as in "3 (linha 2)".
    QTest::newRow("13 colunas") << boa + "60;Pizza Atum;d;Pizza;Grande;10.00;0;1;1;1;1;0;x\n"
                                << "Arquivo Bairros CSV" << colunas.arg(13);
    QTest::newRow("linha curta") << boa + "61;Pizza Atum;d\n" << "Arquivo Bairros CSV"
                                 << colunas.arg(QStringLiteral("3 (linha 2)"));
    // An empty line between good ones is not skipped: it counts as one column and refuses the
    // whole file. A file with no bytes is reported as 0 columns.
    QTest::newRow("linha vazia") << boa + "\n" + boa << "Arquivo Bairros CSV"
                                 << colunas.arg(QStringLiteral("1 (linha 2)"));
    QTest::newRow("arquivo vazio") << QByteArray() << "Arquivo Bairros CSV" << colunas.arg(0);
}

void TstPrecoArquivos::recusas()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    auto p = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    lerArquivo(*p, conteudo, driver);
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    // A refusal leaves nothing to import: the button stays disabled and no new category is listed,
    // even when good lines came before the bad one.
    QVERIFY(!filho<QPushButton>(p.get(), "pushButton_importar")->isEnabled());
    QCOMPARE(textosLista(filho<QListView>(p.get(), "listView_tipos")), QStringList{});
}

void TstPrecoArquivos::falhaDeLinha()
{
    // SIGNAL makes the server reject a stock row with quantity 13. In the file below that is the
    // second line, so the failure comes after the first line has been processed.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON estoque FOR EACH ROW"
                                      " IF NEW.quant=13 THEN SIGNAL SQLSTATE '45000'"
                                      " SET MESSAGE_TEXT = 'recusado'; END IF")));
    const QByteArray arquivo = "70;Pizza Atum;d;Salgadas;Família;10.00;0;1;1;1;1;0\n"
                               "71;Pizza Nova;d;Doces;Gigante;10.00;0;1;13;1;1;0\n";
    auto p = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    lerArquivo(*p, arquivo, driver);
    driver.responder(QMessageBox::Ok);
    clicar(p.get(), "pushButton_importar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Erro na gravação de Dados"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro linha: 2"));
    QVERIFY(!filho<QPushButton>(p.get(), "pushButton_importar")->isEnabled());
    QCOMPARE(m_db->contar("tipo"), 3);
    QCOMPARE(m_db->contar("tamanho"), 3);
    QCOMPARE(m_db->contar("item"), 5);
    QCOMPARE(m_db->contar("preco"), 6);
    QCOMPARE(m_db->contar("estoque"), 1);
    // The combos must match the database again, with no entry left for a category or size that was
    // undone. The two category combos begin with the heading "Tipo"; the size combo has none.
    QCOMPARE(textosCombo(filho<QComboBox>(p.get(), "comboBox_tipoitem_preco")),
             QStringList{"Tipo"} + nomesBanco("tipo"));
    QCOMPARE(textosCombo(filho<QComboBox>(p.get(), "comboBox_tipoitem_itens")),
             QStringList{"Tipo"} + nomesBanco("tipo"));
    QCOMPARE(textosCombo(filho<QComboBox>(p.get(), "comboBox_tamanhoitem")), nomesBanco("tamanho"));

    // The same file again, now accepted: its rows get the categories and sizes of this run.
    QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER recusa")));
    driver.responder(QMessageBox::Ok);
    lerArquivo(*p, arquivo, driver);
    driver.responder(QMessageBox::Ok);
    clicar(p.get(), "pushButton_importar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Dados atualizados com sucesso!"));
    // Joining through the stored ids proves that the new rows point at categories and sizes that
    // exist now. An id remembered from the undone attempt would drop the row from the join or show
    // another name.
    QCOMPARE(m_db->valor("select group_concat(concat(i.item_nome, '/', t.tipo, '/', tm.tamanho) order by p.id)"
                         " from preco p join item i on i.id_item=p.id_item join tipo t on t.id_tipo=i.id_tipo"
                         " join tamanho tm on tm.id_tamanho=p.id_tamanho where p.id in ('70','71')").toString(),
             QStringLiteral("Pizza Atum/Salgadas/Família,Pizza Nova/Doces/Gigante"));
}

// Names are matched case ignored against the lists, never against the combos' headings.
void TstPrecoArquivos::nomesSemCaixa()
{
    auto p = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    lerArquivo(*p,
               "80;Item Um;d;Tipo;Grande;1.00;0;1;0;0;0;0\n"
               "81;Item Dois;d;Doces;grande;1.00;0;1;0;0;0;0\n"
               "82;Item Tres;d;doces;BROTO;1.00;0;1;0;0;0;0\n"
               "83;Item Quatro;d;BEBIDAS;Lata;1.00;0;1;0;0;0;0\n",
               driver);
    // "Tipo" is listed as new although it equals the combo's heading. "Doces" and "doces" give one
    // entry in the first spelling, and BEBIDAS matches the stored Bebidas. All four sizes exist
    // already in some letter case, so the size list is empty.
    QCOMPARE(textosLista(filho<QListView>(p.get(), "listView_tipos")), (QStringList{"Tipo", "Doces"}));
    QCOMPARE(textosLista(filho<QListView>(p.get(), "listView_tamanho")), QStringList{});
    driver.responder(QMessageBox::Ok);
    clicar(p.get(), "pushButton_importar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Three fixture categories plus Tipo and Doces; the sizes stay at three.
    QCOMPARE(m_db->contar("tipo"), 5);
    QCOMPARE(m_db->contar("tamanho"), 3);
    QCOMPARE(m_db->valor("select group_concat(concat(i.item_nome, '/', t.tipo) order by i.item_nome)"
                         " from item i join tipo t on t.id_tipo=i.id_tipo where i.item_nome like 'Item %'")
                 .toString(),
             QStringLiteral("Item Dois/Doces,Item Quatro/Bebidas,Item Tres/Doces,Item Um/Tipo"));
}

void TstPrecoArquivos::limpar()
{
    auto p = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    lerArquivo(*p, "60;Pizza Atum;d;Salgadas;Grande;10.00;0;1;1;1;1;0\n", driver);
    // No answer is queued for this click, since clearing asks nothing. It empties the preview and
    // disables the import but leaves the list of new categories as it was.
    clicar(p.get(), "pushButton_limpar");
    QVERIFY(!filho<QPushButton>(p.get(), "pushButton_importar")->isEnabled());
    QCOMPARE(filho<QTableView>(p.get(), "tableView")->model()->rowCount(), 0);
    QCOMPARE(textosLista(filho<QListView>(p.get(), "listView_tipos")), QStringList{"Salgadas"});
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

void TstPrecoArquivos::exportarCsv()
{
    // The rows hold the characters that need care in a CSV: a ";" in an item name, a double quote
    // in a code and accents in a description. They are inserted before the screen opens so that
    // its category combo already offers "Pizzas".
    QVERIFY(m_db->exec({QStringLiteral("delete from preco where id_preco=4"),
                        QStringLiteral("insert into tipo (id_tipo, tipo) values (4, 'Pizzas')"),
                        QStringLiteral("insert into item (id_item, item_nome, item_descricao, id_tipo) values"
                                       " (9, 'Pizza', 'Desc', 4), (10, 'Pizza; Grande', 'Açaí', 4)"),
                        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                                       " (7, 9, 1, '12', 12.50), (8, 10, 2, '1\"2', 1500)")}));
    auto p = abrir();
    // The list as filtered, in the query's order.
    auto *tipo = filho<QComboBox>(p.get(), "comboBox_tipoitem_preco");
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("Pizzas")));
    // Changing the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the signal is raised by hand to make the screen filter.
    QMetaObject::invokeMethod(tipo, "activated", Q_ARG(QString, tipo->currentText()));
    m_escolha->responder(m_dir.path());
    ModalDriver driver;
    clicar(p.get(), "pushButton_exportarpreco");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    QCOMPARE(m_escolha->titulos(), QStringList{"Procurando diretório para gravar preco.csv"});
    // The code is quoted with inner quotes doubled, so 1"2 becomes "1""2". The ";" in "Pizza;
    // Grande" turns into a space, which leaves two spaces, and 1500 is written as 1500.00 without
    // a thousands separator. The letter after \xa7 is written \x61 because a plain "a" would be
    // read as part of the hex escape.
    QCOMPARE(linhasOrdenadas(ler(m_dir.filePath("preco.csv"))),
             (QList<QByteArray>{"7;\"12\";Pizza;Desc;Pizzas;Grande;12.50;0.00\r\n",
                                "8;\"1\"\"2\";Pizza  Grande;A\xc3\xa7\x61\xc3\xad;Pizzas;Broto;1500.00;0.00\r\n"}));
}

void TstPrecoArquivos::exportarTxItens()
{
    // Row 7 has a name longer than the field and a price that is inexact in binary; row 8 has a
    // code that is not a number and a large price.
    QVERIFY(m_db->exec({QStringLiteral("delete from preco"),
                        QStringLiteral("insert into item (id_item, item_nome, id_tipo) values"
                                       " (9, 'Pizza à moda da casa grande!', 1)"),
                        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, validade,"
                                       " vendafrac) values (7, 9, 1, '12', 1.15, 3, 1), (8, 1, 1, '12A', 10000, 0, 0)")}));
    auto p = abrir();
    m_escolha->responder(m_dir.path());
    ModalDriver driver;
    clicar(p.get(), "pushButton_exportarmgv5");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    QCOMPARE(m_escolha->titulos(), QStringList{"Procurando diretório para gravar TXITENS.txt"});
    // The literals are split by field. Price 1.15 must give 000115: 1.15 * 100 is slightly below
    // 115 in floating point, so cutting instead of rounding would give 114. Price 10000 gives
    // 1000000, one digit more than the padding width. Code "12A" becomes 000000. The name is cut
    // at 25 characters, ending in "gran", and "à" is the single byte E0, not UTF-8.
    QCOMPARE(linhasOrdenadas(ler(m_dir.filePath("TXITENS.txt"))),
             (QList<QByteArray>{"0100" "0" "000000" "1000000" "000" "Pizza Calabresa\r\n",
                                "0100" "1" "000012" "000115" "003" "Pizza \xe0 moda da casa gran\r\n"}));
}

void TstPrecoArquivos::exportacaoSemPasta_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("cancelar");
    QTest::newRow("csv cancelado") << "pushButton_exportarpreco" << "preco.csv" << "Gravar CSV" << true;
    QTest::newRow("csv sem permissão") << "pushButton_exportarpreco" << "preco.csv" << "Gravar CSV" << false;
    QTest::newRow("balança cancelado") << "pushButton_exportarmgv5" << "TXITENS.txt" << "Gravar TXITENS.txt" << true;
    QTest::newRow("balança sem permissão") << "pushButton_exportarmgv5" << "TXITENS.txt" << "Gravar TXITENS.txt"
                                           << false;
}

void TstPrecoArquivos::exportacaoSemPasta()
{
    QFETCH(QString, botao);
    QFETCH(QString, arquivo);
    QFETCH(QString, titulo);
    QFETCH(bool, cancelar);
    // The folder is shared, so an export from an earlier test would otherwise make the final
    // absence check fail.
    QFile::remove(m_dir.filePath(arquivo));
    auto p = abrir();
    // A folder that cannot take the file (it does not exist).
    m_escolha->responder(cancelar ? QString() : m_dir.filePath(QStringLiteral("nao/existe")));
    ModalDriver driver;
    // Cancelling is silent, so an answer is queued just for the case where the folder cannot be
    // written to.
    if (!cancelar)
        driver.responder(QMessageBox::Ok);
    clicar(p.get(), qPrintable(botao));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (cancelar) {
        QCOMPARE(driver.caixasDeMensagem(), 0);
    } else {
        QCOMPARE(driver.titulos(), QStringList{titulo});
        QCOMPARE(driver.textos(), QStringList{"Você não tem permissão de escrita nessa pasta!"});
    }
    QVERIFY(!QFileInfo::exists(m_dir.filePath(arquivo)));
    // With an empty folder name, folder + "/" + file would point at the root directory, so the
    // root is checked as well.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/") + arquivo));
}

void TstPrecoArquivos::reimportar_data()
{
    QTest::addColumn<QString>("filtro");    // the price list's search text when the file is read back
    QTest::addColumn<QString>("troca");     // "from>to" applied to the exported file; empty: unchanged
    QTest::addColumn<int>("atualizados");
    QTest::addColumn<bool>("ignorada");     // line 1 of the list is left out and listed
    QTest::addColumn<QString>("banco");     // id:code:price of lines 1 and 3 afterwards
    QTest::addColumn<QString>("lista");     // line 1's price as the list shows it afterwards
    const QString original = QStringLiteral("1:10:45.00,3:11:1234.50");
    // An unchanged file updates 0 items: lines whose price equals the stored one are not counted.
    QTest::newRow("sem mudança") << "" << "" << 0 << false << original << "45.00";
    QTest::newRow("um preço") << "" << "Grande;45.00>Grande;13.00" << 1 << false << "1:10:13.00,3:11:1234.50"
                              << "13.00";
    // Here "." separates thousands and "," decimals: 1.345,50 is stored as 1345.50 and shown in
    // the list as 1,345.50.
    QTest::newRow("preço com milhar") << "" << "Grande;45.00>Grande;1.345,50" << 1 << false
                                      << "1:10:1345.50,3:11:1234.50" << "1,345.50";
    QTest::newRow("preço com vírgula") << "" << "Grande;45.00>Grande;13,5" << 1 << false
                                       << "1:10:13.50,3:11:1234.50" << "13.50";
    QTest::newRow("preço com letra") << "" << "Grande;45.00>Grande;13a" << 0 << true << original << "45.00";
    QTest::newRow("código de outra linha") << "" << "\n1;\"10\">\n1;\"11\"" << 0 << true << original
                                           << "45.00";
    QTest::newRow("linha fora da lista") << "Coca" << "Grande;45.00>Grande;13.00" << 0 << false << original
                                         << "45.00";
}

void TstPrecoArquivos::reimportar()
{
    QFETCH(QString, filtro);
    QFETCH(QString, troca);
    QFETCH(int, atualizados);
    QFETCH(bool, ignorada);
    QFETCH(QString, banco);
    QFETCH(QString, lista);
    auto p = abrir();
    m_escolha->responder(m_dir.path());
    ModalDriver driver;
    clicar(p.get(), "pushButton_exportarpreco");
    // A leading line end lets every line be found by its start.
    QString texto = QStringLiteral("\n") + QString::fromUtf8(ler(m_dir.filePath("preco.csv")));
    // Finds the position of row 1 in the file, as the order is not fixed. The line ends before its
    // own are counted and 1 is added: if it comes first the count is 0 and the result 1; after one
    // other line the result is 2.
    const int linhaUm = texto.left(texto.indexOf(QStringLiteral("\n1;\""))).count(QLatin1Char('\n')) + 1;
    if (!troca.isEmpty()) {
        const QStringList t = troca.split(QLatin1Char('>'));
        // Guards against a replacement that matches nothing, which would quietly turn the case
        // into the unchanged one.
        QVERIFY(texto.contains(t.at(0)));
        texto.replace(t.at(0), t.at(1));
    }
    const QString caminho = m_dir.filePath(QStringLiteral("editado.csv"));
    // mid(1) drops the line end that was added in front for searching, so the file does not start
    // with an empty line.
    QVERIFY(gravar(caminho, texto.mid(1).toUtf8()));
    filho<QLineEdit>(p.get(), "lineEdit_filtrarpreco")->setText(filtro);
    p->SearchItem();

    // The re-import screen: read the file through its dialog, then import.
    driver.responderDialogo([](QWidget *w) {
        // The zero timer lets this callback return before the clicks run from the event loop. The
        // second click opens more boxes, which the answers queued below must close in that order.
        // Passing w as context cancels the clicks if the dialog is destroyed first.
        QTimer::singleShot(0, w, [w]() {
            clicar(w, "pushButton_lercsv");
            clicar(w, "pushButton_importarcsv");
        });
    });
    m_escolha->responder(caminho);
    driver.responderTexto(QStringLiteral("Sim"));
    if (ignorada)
        driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    clicar(p.get(), "pushButton_importarpreco");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_escolha->titulos(),
             (QStringList{"Procurando diretório para gravar preco.csv", "Abrir CSV file"}));
    // The expected sequence is the import dialog, the confirmation, the list of lines left out
    // when there is one, and the count. Titles are compared exactly, and the last differs from the
    // middle ones by a capital P.
    QStringList titulos = {"Importar Preços", "Atualizar preços"};
    QStringList textos = {"", "Confirma Atualizar Preços?"};
    if (ignorada) {
        titulos << "Atualizar preços";
        textos << QStringLiteral("Linhas não atualizadas: %1").arg(linhaUm);
    }
    titulos << "Atualizar Preços";
    textos << QStringLiteral("%1 itens foram atualizados").arg(atualizados);
    QCOMPARE(driver.titulos(), titulos);
    QCOMPARE(driver.textos(), textos);
    QCOMPARE(driver.registros().first().classe, QStringLiteral("ImportarPreco"));
    QCOMPARE(m_db->valor("select group_concat(id_preco, ':', id, ':', preco order by id_preco) from preco"
                         " where id_preco in (1,3)").toString(),
             banco);
    QCOMPARE(m_db->valor("select group_concat(preco order by id_preco) from preco where id_preco not in (1,3)")
                 .toString(),
             QStringLiteral("30.00,35.00,6.00,8.00"));
    if (atualizados > 0) {
        auto *view = precos(*p);
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            // Row 1 is looked up by its id because the list order is not fixed. The text shown is
            // compared to prove that the list was refreshed after the update.
            if (view->model()->index(r, Preco::ColIdPreco).data().toInt() == 1)
                QCOMPARE(view->model()->index(r, Preco::ColPrecoTexto).data().toString(), lista);
        }
    }
}

// Supplies main() with the application object that widgets need. The moc include has to follow the
// class, since Q_OBJECT is used in a source file and the generated code needs the full definition.
QTEST_MAIN(TstPrecoArquivos)
#include "tst_precoarquivos.moc"
