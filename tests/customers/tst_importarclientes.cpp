/*
 * Tests the import of a customer list from a CSV file into the customer and address tables. For
 * each test abrir writes the CSV into a fresh temporary folder, scripts the answers to the file
 * and folder choosers, and shows the window. A test then reads the file with one button and
 * imports it with another, in that order, and compares the message boxes, the database rows and
 * usuarios.txt, which receives the lines that gave no address. Message box answers are queued in a
 * ModalDriver before the click that opens the boxes.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "customers/importarclientes.h"
#include "support/entregafixture.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
// signal is raised by hand. The index is set first because the signal carries the current text. An
// unknown text gives index -1 and an empty argument.
void escolher(QComboBox *combo, const QString &texto)
{
    combo->setCurrentIndex(combo->findText(texto));
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->currentText()));
}

// A missing file gives a marker text instead of an empty string, so a comparison can tell it from
// a file that exists but is empty.
QString ler(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<sem arquivo>");
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TstImportarClientes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formularioECidades();
    void importar();
    void pastaCanceladaOuFechada_data();
    void pastaCanceladaOuFechada();

private:
    // The screen, its file "clientes.csv" and the folder of "usuarios.txt"
    // (the temporary folder unless given; empty: cancelled) scripted.
    std::unique_ptr<ImportarClientes> abrir(const QString &conteudo);
    std::unique_ptr<ImportarClientes> abrir(const QString &conteudo, const QString &pasta);

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<QTemporaryDir> dir;
    // The scripted chooser answers for the window now open; replaced by each call of abrir and
    // dropped in cleanup.
    std::unique_ptr<EscolhaRoteiro> escolha;
};

void TstImportarClientes::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

void TstImportarClientes::init()
{
    QString erro;
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    QVERIFY(db->exec({QStringLiteral("delete from endereco"), QStringLiteral("delete from cliente")}));
    // The registration time of an imported customer is compared with this fixed clock.
    Relogio::fixar(QDateTime(QDate(2024, 5, 2), QTime(9, 30)));
    // Replacing the object also deletes the previous folder, so a usuarios.txt written by an
    // earlier test cannot be mistaken for a new one.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TstImportarClientes::cleanup()
{
    escolha.reset();
    Relogio::liberar();
}

std::unique_ptr<ImportarClientes> TstImportarClientes::abrir(const QString &conteudo)
{
    return abrir(conteudo, dir->path());
}

std::unique_ptr<ImportarClientes> TstImportarClientes::abrir(const QString &conteudo, const QString &pasta)
{
    const QString caminho = dir->filePath(QStringLiteral("clientes.csv"));
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(conteudo.toUtf8());
    // Closing flushes the text to disk before the window opens the file.
    f.close();
    // Dropped first, because plain assignment would build the new script while the old one still
    // existed.
    escolha.reset();
    // The answers are used in order: first the CSV path, then the folder for usuarios.txt.
    escolha = std::make_unique<EscolhaRoteiro>(QStringList{caminho, pasta});
    auto tela = std::make_unique<ImportarClientes>(nullptr);
    tela->show();
    return tela;
}

void TstImportarClientes::formularioECidades()
{
    auto tela = abrir(QString());
    QCOMPARE(tela->windowTitle(), QStringLiteral("Importar Lista de Clientes"));
    auto *estados = filho<QComboBox>(tela.get(), "comboBox_estados");
    QCOMPARE(estados->itemText(0), QStringLiteral("Escolha o estado"));
    QCOMPARE(estados->itemData(0).toString(), QStringLiteral("-"));
    // Greater than 0 rather than not -1: the state must be found, and after the prompt at index 0.
    QVERIFY(estados->findData(QStringLiteral("SP")) > 0);
    auto *cidades = filho<QComboBox>(tela.get(), "comboBox_cidades");
    escolher(estados, QStringLiteral("Minas Gerais"));
    QCOMPARE(cidades->itemText(0), QStringLiteral("Escolha a cidade"));
    QVERIFY(cidades->findText(QStringLiteral("Serra Inventada")) > 0);
    // Another state replaces the list.
    escolher(estados, QStringLiteral("São Paulo"));
    // The prompt and one city, so nothing is left of the cities of Minas Gerais.
    QCOMPARE(cidades->count(), 2);
    QCOMPARE(cidades->itemText(1), QStringLiteral("Vila Fictícia"));
    QCOMPARE(cidades->itemData(1).toInt(), 9001);
}

void TstImportarClientes::importar()
{
    QVERIFY(db->exec(QStringLiteral("insert into cliente (nome, fone, celular) values"
                                    " ('MARIA SILVA', '(11)3333-4444', '(11)9.1111-2222')")));
    const int maria = db->valor(QStringLiteral("select id_cliente from cliente")).toInt();
    // Four rows for four outcomes: a known customer with a new address, a new customer with an
    // address, a new customer whose street is unknown, and a row of three fields that is not
    // imported.
    auto tela = abrir(QStringLiteral("MARIA SILVA;(11)3333-4444;Brasil;10\n"
                                     "JOAO NOVO;(11)5555-6666;Acácias;22\n"
                                     "Nome;Fone;Rua X;10\n"
                                     "PEDRO;1234;Rua\n"));
    // The state comes first because choosing it fills the list of cities.
    escolher(filho<QComboBox>(tela.get(), "comboBox_estados"), QStringLiteral("São Paulo"));
    escolher(filho<QComboBox>(tela.get(), "comboBox_cidades"), QStringLiteral("Vila Fictícia"));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_lercsv"), Qt::LeftButton);
    auto *lista = filho<QTableView>(tela.get(), "tableView_lista");
    // The preview lists all four rows, even the short one; rows are sorted out only during the
    // import.
    QCOMPARE(lista->model()->rowCount(), 4);
    QCOMPARE(lista->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Endereço"));

    ModalDriver driver;
    // Queued before the click, since a modal box would hold the click until somebody answered it.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_importar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // New customers are JOAO NOVO and Nome, addresses belong to MARIA SILVA and JOAO NOVO, and the
    // lines in usuarios.txt are those of Nome and PEDRO, hence 2, 2 and 2.
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Importacao de clientes")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral(
        "Importação de clientes concluida!\nClientes novos: 2, endereços incluídos: 2, linhas em usuarios.txt: 2")});

    // The known customer: only a new address.
    QCOMPARE(db->contar(QStringLiteral("cliente"), QStringLiteral("nome='MARIA SILVA'")), 1);
    QCOMPARE(db->valor(QStringLiteral("select rua from endereco where id_cliente=%1").arg(maria)).toString(),
             QStringLiteral("Avenida Brasil"));
    // The new one: customer and address from the one matching street.
    QSqlQuery c(QStringLiteral("select id_cliente, fone, celular, cadastro, nasc from cliente where nome='JOAO NOVO'"));
    QVERIFY(c.next());
    QCOMPARE(c.value(1).toString(), QStringLiteral("(11)5555-6666"));
    // The row has a single phone number, which is stored both as fone and as celular.
    QCOMPARE(c.value(2).toString(), QStringLiteral("(11)5555-6666"));
    QCOMPARE(c.value(3).toLongLong(), Relogio::agoraSegundos());
    QSqlQuery e(QStringLiteral("select rua, numero, bairro, cep, cidade, estado, bai_nu_sequencial,"
                               " log_nu_sequencial, id_ruacondo, ativo from endereco where id_cliente=%1")
                    .arg(c.value(0).toInt()));
    QVERIFY(e.next());
    // The row held only "Acácias" and 22. The full street name, the CEP and the ids 7001 and 5001
    // show that the rest was filled in from the street found.
    QCOMPARE(e.value(0).toString(), QStringLiteral("Rua das Acácias"));
    QCOMPARE(e.value(1).toString(), QStringLiteral("22"));
    QCOMPARE(e.value(2).toString(), QStringLiteral("Centro"));
    QCOMPARE(e.value(3).toString(), QStringLiteral("19990001"));
    QCOMPARE(e.value(4).toString(), QStringLiteral("Vila Fictícia"));
    QCOMPARE(e.value(5).toString(), QStringLiteral("SP"));
    QCOMPARE(e.value(6).toInt(), 7001);
    QCOMPARE(e.value(7).toInt(), 5001);
    QCOMPARE(e.value(8).toInt(), 0);
    QCOMPARE(e.value(9).toInt(), 1);
    // The unknown street keeps its customer; the short row makes none.
    QCOMPARE(db->contar(QStringLiteral("cliente"), QStringLiteral("nome='Nome'")), 1);
    QCOMPARE(db->contar(QStringLiteral("cliente"), QStringLiteral("nome='PEDRO'")), 0);
    // One for MARIA SILVA and one for JOAO NOVO; the unknown street must not leave an address
    // behind.
    QCOMPARE(db->contar(QStringLiteral("endereco")), 2);
    // The fields are written back joined by "; ", and the short row keeps its three fields.
    QCOMPARE(ler(dir->filePath(QStringLiteral("usuarios.txt"))),
             QStringLiteral("Nome; Fone; Rua X; 10\nPEDRO; 1234; Rua\n"));
}

void TstImportarClientes::pastaCanceladaOuFechada_data()
{
    QTest::addColumn<QString>("pasta");   // relative to the temporary folder; "-" cancelled
    QTest::addColumn<bool>("erro");
    QTest::newRow("cancelada") << "-" << false;
    // The folder does not exist inside the temporary one, so the file cannot be created there.
    QTest::newRow("sem permissão") << "nao/existe" << true;
}

void TstImportarClientes::pastaCanceladaOuFechada()
{
    QFETCH(QString, pasta);
    QFETCH(bool, erro);
    // The "-" of the data row becomes an empty path, which is what a cancelled chooser returns.
    auto tela = abrir(QStringLiteral("ANA;1;Rua X;1\n"),
                      pasta == QLatin1String("-") ? QString() : dir->filePath(pasta));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_lercsv"), Qt::LeftButton);
    ModalDriver driver;
    if (erro)
        driver.responder(QMessageBox::Ok);
    // The closing message appears in both cases; on an error it comes second, after the box titled
    // "Erro".
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_importar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QStringList titulos = {QStringLiteral("Importacao de clientes")};
    if (erro)
        titulos.prepend(QStringLiteral("Erro"));
    QCOMPARE(driver.titulos(), titulos);
    if (erro)
        QCOMPARE(driver.textos().first(), QStringLiteral("Você não tem permissão para gravar o arquivo"));
    QCOMPARE(escolha->titulos(), (QStringList{QStringLiteral("Open CSV file"),
                                              QStringLiteral("Escolha diretório para gravar usuarios.txt")}));
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("usuarios.txt"))));
    // An empty folder joined to "/usuarios.txt" would name a file in the root directory, so a
    // cancelled choice must not lead there.
    QVERIFY(!QFile::exists(QStringLiteral("/usuarios.txt")));
    // The customer is imported all the same.
    QCOMPARE(db->contar(QStringLiteral("cliente"), QStringLiteral("nome='ANA'")), 1);
}

QTEST_MAIN(TstImportarClientes)
#include "tst_importarclientes.moc"
