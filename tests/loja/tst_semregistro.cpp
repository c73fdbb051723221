// A new store that has loaded no street register: the database the new-store
// routine makes, its street tables empty. Orders read back whole, and a street
// and a neighbourhood the store registers through the screens are found by
// the customer picker.

#include "core/globais.h"
#include "core/relogio.h"
#include "customers/cliente.h"
#include "data/queryutility_leiturapedidos.h"
#include "delivery/cadastrarnovarua.h"
#include "orders/showorder.h"
#include "orders/textospedido.h"
#include "support/entregafixture.h"
#include "support/filho.h"
#include "support/lojateste.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include <memory>

namespace {

// Takes one newly created store through its first work and checks what the readers and screens
// show. All the slots share one database, the fixed clock and a few global variables, set up once
// before the first slot. Qt Test runs the slots in the order they are declared, and that order
// matters: the emptiness check has to come before the slot that fills the street tables. The order
// slot inserts its rows by SQL and reads them back in three ways. The last slot goes through the
// registration screen, then checks the tables, then the customer picker.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(20, 0));
// Built in local time, eighteen minutes before kAgora. The texts expected further down show this
// same wall time, 19:42.
const qint64 kHorario = QDateTime(QDate(2026, 3, 10), QTime(19, 42)).toSecsSinceEpoch();

// Selects a row as a user would, with a mouse click, so that whatever the screen does on a click
// runs too. The row must be on screen, since the click goes to the cell's place in the viewport.
void clicarLinha(QTableView *view, int linha)
{
    int c = 0;
    // A hidden column has no area to click. With columns 0 and 1 hidden, for example, c stops at
    // 2.
    while (view->isColumnHidden(c))
        ++c;
    const QModelIndex idx = view->model()->index(linha, c);
    // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
    // view, whose headers would shift the point.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(idx).center());
}

} // namespace

class TstSemRegistro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void registrosVazios();
    void pedidoComDataEEntregador();
    void ruaEBairroDaLoja();

private:
    // Made in initTestCase and kept for all the slots, so rows inserted by one slot are still
    // there for the next.
    std::unique_ptr<TestDatabase> m_db;
};

void TstSemRegistro::initTestCase()
{
    // The clock is fixed before the store is created, so nothing in the set-up depends on the day
    // the test runs.
    Relogio::fixar(kAgora);
    m_db = std::make_unique<TestDatabase>(TestDatabase::Vazio);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString senha, erro;
    QVERIFY2(LojaTeste::criarLojaNova(*m_db, &senha, &erro), qPrintable(erro));
    // No login runs here, so the globals are given their values by hand.
    gTipoUsuario = 1;
    gIdUsuario = 1;
    gTipoLoja = 0;
    gHostName = QStringLiteral("caixa-nova");
}

// Undoes what is set for the whole process, the clock and the environment variable. Removing the
// variable does no harm if the last slot stopped before setting it.
void TstSemRegistro::cleanupTestCase()
{
    Relogio::liberar();
    qunsetenv("PDV_CEP_URL");
}

void TstSemRegistro::registrosVazios()
{
    // Four of these tables (log_faixa_uf, log_localidade, log_bairro and log_logradouro) get rows
    // in ruaEBairroDaLoja, so this check holds only before it.
    for (const char *tabela : {"log_faixa_uf", "log_localidade", "log_bairro", "log_logradouro",
                               "log_faixa_bairro", "log_faixa_localidade", "log_tipo_logr",
                               "cepbr_estado", "cepbr_cidade", "cepbr_bairro", "cepbr_endereco"})
        QCOMPARE(m_db->contar(QString::fromLatin1(tabela)), 0);
}

// A delivery order with its courier: the single-order reader, the order text
// and the order viewer all show its time, courier and neighbourhood.
void TstSemRegistro::pedidoComDataEEntregador()
{
    // The rows hang together by their ids: order 70 points to customer 60, address 61 and courier
    // 50. The address has 0 for both its street and neighbourhood numbers, so 'Centro' can come
    // only from the address's own text column.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, password, ativo)"
                       " values (50, 'moto', 'Moto Boy', 16, '', 1)"),
        QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values"
                       " (60, 'ANA LIMA', '1133334444', '11987654321')"),
        QStringLiteral("insert into endereco (id_endereco, id_cliente, rua, numero, bairro, cidade,"
                       " estado, cep, bai_nu_sequencial, log_nu_sequencial, ativo) values"
                       " (61, 60, 'Rua A', '12', 'Centro', 'Vila Nova', 'SP', '01010001', 0, 0, 1)"),
        QStringLiteral("insert into pedido (id_pedido, status, id_endereco, id_cliente, id_entrega,"
                       " user_entrega, user_entrada, user_caixa, horario, total, entrega, pagamento,"
                       " nickname, correlationid, cpf) values (70, 8, 61, 60, 50, 'moto', 'admin',"
                       " 'admin', %1, 30, 5, 1, '', '', '')").arg(kHorario)}));

    QSqlQueryModel pedido;
    QVERIFY(QueryUtility::LerPedido(70, &pedido));
    QCOMPARE(pedido.rowCount(), 1);
    // The checks go by column position: 4 is the courier, 8 the time, 11 the neighbourhood.
    // LerPedidos below must keep 4 and 11 in the same places.
    QCOMPARE(pedido.index(0, 4).data().toString(), QStringLiteral("moto"));
    QCOMPARE(pedido.index(0, 8).data().toLongLong(), kHorario);
    QCOMPARE(pedido.index(0, 11).data().toString(), QStringLiteral("Centro"));
    // The courier and the time are passed from the row just read, not from the constants, as a
    // caller with only the query result would do.
    const QString texto = montaTextoPedido(nullptr, 70, pedido.index(0, 4).data().toString(),
                                           QString(), QString(), pedido.index(0, 8).data().toLongLong(),
                                           false);
    QVERIFY2(texto.contains(QStringLiteral("Data: 10/03 19:42hs")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Bairro:Centro")), qPrintable(texto));

    QSqlQueryModel lista;
    // Asks for order 70 within an hour either side of its time, so exactly one row should come
    // back.
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QStringLiteral("70"), 255,
                             kHorario - 3600, kHorario + 3600, &lista, false);
    QCOMPARE(lista.rowCount(), 1);
    QCOMPARE(lista.index(0, 4).data().toString(), QStringLiteral("moto"));
    QCOMPARE(lista.index(0, 11).data().toString(), QStringLiteral("Centro"));
    ShowOrder tela;
    // The viewer is given an index into lista and the model itself. lista is declared first and so
    // outlives tela.
    tela.IniciarTela(nullptr, lista.index(0, 0), &lista, QString(), QString(), nullptr);
    QCOMPARE(filho<QLabel>(&tela, "label_data")->text(), QStringLiteral("10/03/26 19:42"));
    const QString resumo = filho<QTextBrowser>(&tela, "textBrowser_dados")->toPlainText();
    QVERIFY2(resumo.contains(QStringLiteral("Bairro: Centro")), qPrintable(resumo));
}

// The store's own state and city (typed by hand, as a store without a
// register does), then a street of a new neighbourhood registered by its
// postal code: the picker finds the street, in that neighbourhood, at its fee.
void TstSemRegistro::ruaEBairroDaLoja()
{
    // The table loja is emptied first so that it holds a single row. The state and city names
    // match those in the postal code answer below, and the city's number, 1, is the one the new
    // neighbourhood must point to.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into log_faixa_uf (ufe_sg, ufe_no) values ('SP', 'São Paulo')"),
        QStringLiteral("insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg)"
                       " values (1, 'Vila Nova', 'Vila Nova', 'SP')"),
        QStringLiteral("delete from loja"),
        QStringLiteral("insert into loja (nome, endereco, numero, bairro, cidade, estado, cep, config)"
                       " values ('Pizzaria Nova', 'Rua A', '1', 'Centro', 'Vila Nova', 'SP',"
                       " '01010001', 0)")}));
    QVERIFY(definirTaxaPorBairro(true));

    ServidorHttp ceps;
    QVERIFY(ceps.ok());
    const QJsonObject rua{{"cep", "01010-010"},        {"logradouro", "Rua das Palmeiras"},
                          {"complemento", ""},         {"bairro", "Jardim Novo"},
                          {"localidade", "Vila Nova"}, {"uf", "SP"}};
    // Only one path gets the street; any other request gets the error answer. The path has no
    // hyphen, so the code typed as 01010-010 must be asked for as 01010010.
    ceps.responderCom([rua](const ServidorHttp::Pedido &p) {
        ServidorHttp::Resposta r;
        r.corpo = p.caminho == "/ws/01010010/json" ? QJsonDocument(rua).toJson(QJsonDocument::Compact)
                                                   : QByteArrayLiteral(R"({"erro":true})");
        return r;
    });
    // Has to be set before the query button is clicked, so that the lookup goes to the local
    // server.
    qputenv("PDV_CEP_URL", ceps.url().toUtf8());

    {
        CadastrarNovaRua cadastro;
        cadastro.IniciarTela(nullptr, QString(), QStringLiteral("Vila Nova"));
        filho<QLineEdit>(&cadastro, "lineEdit_cep")->setText(QStringLiteral("01010-010"));
        QTest::mouseClick(filho<QPushButton>(&cadastro, "pushButton_consulta"), Qt::LeftButton);
        // Checked straight after the click, with no wait: the lookup has to be finished by the
        // time the click returns.
        QCOMPARE(filho<QLabel>(&cadastro, "label_bairroCad")->text(), QStringLiteral("(*)Bairro novo"));
        ModalDriver driver;
        // Answers are lined up before the click that needs them, because a modal dialog holds
        // mouseClick until it is closed.
        driver.responderDialogo(digitarKeypad(QStringLiteral("6")));
        QTest::mouseClick(filho<QPushButton>(&cadastro, "pushButton_taxa"), Qt::LeftButton);
        driver.responderTexto(QStringLiteral("Sim"));
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(&cadastro, "pushButton_cadastrar"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos().last(), QStringLiteral("Nova Rua inserida!"));
    }
    // The neighbourhood gets number 1 in a table that was empty, and belongs to city 1, inserted
    // above.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', bai_nu_sequencial, loc_nu_sequencial, bai_no)"
                                        " from log_bairro")).toString(),
             QStringLiteral("1|1|Jardim Novo"));
    // The postal code is stored as digits only, and the street points to neighbourhood 1.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', log_nu_sequencial, cep, bai_nu_sequencial_ini)"
                                        " from log_logradouro")).toString(),
             QStringLiteral("1|01010010|1"));

    Cliente picker(nullptr);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Part of the name is enough: "Palmeiras" must find "Rua das Palmeiras".
    filho<QLineEdit>(&picker, "lineEdit_rua")->setText(QStringLiteral("Palmeiras"));
    // Left empty so that the neighbourhood read after the click can only have come from the chosen
    // row.
    filho<QLineEdit>(&picker, "lineEdit_bairro")->setText(QString());
    // Called by name through the meta-object, so renaming SearchData would still compile but break
    // this test.
    QMetaObject::invokeMethod(&picker, "SearchData");
    auto *ruas = filho<QTableView>(&picker, "tableView_enderecos");
    QCOMPARE(ruas->model()->rowCount(), 1);
    clicarLinha(ruas, 0);
    QCOMPARE(filho<QLineEdit>(&picker, "lineEdit_bairro")->text(), QStringLiteral("Jardim Novo"));
    // The 6 typed on the keypad during registration comes back as the delivery fee.
    QCOMPARE(filho<QLabel>(&picker, "label_taxaentrega")->text(), QStringLiteral("R$ 6.00"));
}

QTEST_MAIN(TstSemRegistro)
#include "tst_semregistro.moc"
