/*
 * Works the street registration dialog the way a user does: opens it, looks up or types a street,
 * gives a fee, presses the buttons, and then compares labels, message boxes and database rows. Two
 * local servers answer the postal-code and distance requests through PDV_CEP_URL and
 * PDV_ONLINE_URL. ModalDriver answers the modal windows, so its answers must be queued before the
 * click that opens them. The tests are not wrapped in a transaction, because a registration has to
 * commit or roll back by itself; the street and fee rows are restored before each test instead.
 */
#include "core/globais.h"
#include "delivery/cadastrarnovarua.h"
#include "support/entregafixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/ruasfixture.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

// Needed for the registro column of digitar_data(), whose values travel in a QVariant.
Q_DECLARE_METATYPE(RegistroRuas)

namespace {

// One street as the postal-code service describes it. A search by CEP is answered with this object
// alone; for a search by name the tests join several between square brackets. The state is fixed
// at SP, so a test of another city still stays within one state.
QByteArray rua(const QString &logradouro, const QString &bairro, const QString &cep,
               const QString &cidade = QStringLiteral("Vila Fictícia"))
{
    QJsonObject o{{"cep", cep},         {"logradouro", logradouro}, {"complemento", ""},
                  {"bairro", bairro},   {"localidade", cidade},     {"uf", "SP"}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Scripted postal-code service: body by request path; other paths {"erro":true}.
void responderCeps(ServidorHttp *s, const QMap<QByteArray, QByteArray> &porCaminho)
{
    // The map is copied into the handler. Requests arrive later, when the temporary map that
    // callers pass is already gone, so a reference would not do.
    s->responderCom([porCaminho](const ServidorHttp::Pedido &p) {
        ServidorHttp::Resposta r;
        r.corpo = porCaminho.value(p.caminho, QByteArrayLiteral(R"({"erro":true})"));
        return r;
    });
}

// Paths in the order the requests came, still percent-encoded, so that comparing them also checks
// how the dialog encodes what was typed.
QStringList caminhos(const ServidorHttp &s)
{
    QStringList lista;
    for (const ServidorHttp::Pedido &p : s.pedidos())
        lista << QString::fromLatin1(p.caminho);
    return lista;
}

// Reads the view's model directly, in the model's row order. The view must already have a model.
QStringList coluna(QTableView *v, int c)
{
    QStringList lista;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        lista << v->model()->index(r, c).data().toString();
    return lista;
}

} // namespace

// abrir(), consultar() and cadastrar() are the three steps most tests are built from: open the
// dialog, search, register. Tests that expect an unusual box drive the buttons themselves with
// their own ModalDriver.
class TstCadastrarNovaRuaTela : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void inicio();
    void consulta_data();
    void consulta();
    void consultaSemResposta();
    void cidadeDiferente();

    void cadastroBairroNovo();
    void cadastroDistancia_data();
    void cadastroDistancia();
    void cadastroFalha();
    void cadastroRegistroCep();
    void taxaRuaCadastrada();
    void digitar_data();
    void digitar();
    void digitarRecusado();

private:
    // No state, city, street or fee in either register; the store in Vila Nova (SP).
    void esvaziarRegistro();
    // The text is searched for as soon as the dialog opens; when it is empty, no request is made.
    std::unique_ptr<CadastrarNovaRua> abrir(const QString &rua = QString());
    void consultar(CadastrarNovaRua *t, const QString &texto);
    // Presses "Cadastrar Rua", answers "Sim" and the final box; its text.
    QString cadastrar(CadastrarNovaRua *t);

    // Kept for the whole run. Registrations commit their rows here, so init() has to restore the
    // tables between tests.
    std::unique_ptr<TestDatabase> db;
    // Apart from the distance server, so that a test can require that one service was asked and
    // the other was not.
    std::unique_ptr<ServidorHttp> ceps;
    std::unique_ptr<ServidorHttp> online;
    // Requests the online service got while the default connection was in a transaction.
    int pedidosEmTransacao = 0;
};

// The users are loaded only once, unlike the streets and fees that init() loads again. They are
// needed where the password window is answered.
void TstCadastrarNovaRuaTela::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

// Earlier tests leave committed rows, so the streets and fees are put back first. The fee by
// neighbourhood is the starting mode; cadastroDistancia() switches it off for itself.
void TstCadastrarNovaRuaTela::init()
{
    QString erro;
    QVERIFY2(restaurarRuasFicticias(&erro), qPrintable(erro));
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    QVERIFY(definirTaxaPorBairro(true));
    // With 2 the fee button goes straight to the keypad. With 4, as in cadastroBairroNovo(), a
    // password is asked for first.
    gTipoUsuario = 2;
    ceps = std::make_unique<ServidorHttp>();
    online = std::make_unique<ServidorHttp>();
    QVERIFY(ceps->ok() && online->ok());
    qputenv("PDV_CEP_URL", ceps->url().toUtf8());
    qputenv("PDV_ONLINE_URL", online->url().toUtf8());
    pedidosEmTransacao = 0;
    // The query runs on the default connection because @@in_transaction describes only the session
    // that asks. A count above zero would mean that the dialog waited for the network while
    // holding its transaction open.
    connect(online.get(), &ServidorHttp::recebido, this, [this] {
        QSqlQuery q;
        if (q.exec(QStringLiteral("select @@in_transaction")) && q.next() && q.value(0).toInt() != 0)
            ++pedidosEmTransacao;
    });
}

// Dropping the online server also ends its signal connection, so the counter is not raised by a
// leftover one in the next test.
void TstCadastrarNovaRuaTela::cleanup()
{
    qunsetenv("PDV_CEP_URL");
    qunsetenv("PDV_ONLINE_URL");
    ceps.reset();
    online.reset();
}

// The city is given by name. A search by street name needs a state and a city for its path, such
// as /ws/SP/Vila%20Fict%C3%ADcia/Brasil/json.
std::unique_ptr<CadastrarNovaRua> TstCadastrarNovaRuaTela::abrir(const QString &texto)
{
    auto t = std::make_unique<CadastrarNovaRua>();
    t->IniciarTela(nullptr, texto, QStringLiteral("Vila Fictícia"));
    return t;
}

// Callers read the labels and the list straight after this call, so the lookup has to be finished
// by the time the click returns.
void TstCadastrarNovaRuaTela::consultar(CadastrarNovaRua *t, const QString &texto)
{
    filho<QLineEdit>(t, "lineEdit_cep")->setText(texto);
    QTest::mouseClick(filho<QPushButton>(t, "pushButton_consulta"), Qt::LeftButton);
}

// Expects two boxes in this order, the question and the result, and returns the text of the
// second. When the driver fails, its report goes to the log and an empty text is returned, so the
// caller's comparison fails with the reason printed above it.
QString TstCadastrarNovaRuaTela::cadastrar(CadastrarNovaRua *t)
{
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t, "pushButton_cadastrar"), Qt::LeftButton);
    if (!driver.aguardar() || !driver.ok()) {
        qWarning() << driver.relatorio();
        return QString();
    }
    return driver.textos().value(1);
}

// ---------------------------------------------------------------------------

void TstCadastrarNovaRuaTela::inicio()
{
    // Opened with a city but no street: the state and the city are chosen, and the service must
    // not have been asked.
    auto t = abrir();
    auto *uf = filho<QComboBox>(t.get(), "comboBox_uf");
    QCOMPARE(uf->count(), 2);
    QCOMPARE(uf->currentData().toString(), QStringLiteral("SP"));
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_cidade")->currentText(), QStringLiteral("Vila Fictícia"));
    QVERIFY(ceps->pedidos().isEmpty());

    // From the main window: no city chosen, no lookup.
    CadastrarNovaRua principal;
    principal.IniciarTela(nullptr, QString(), QString());
    QCOMPARE(filho<QComboBox>(&principal, "comboBox_cidade")->currentIndex(), -1);
    QCOMPARE(filho<QComboBox>(&principal, "comboBox_uf")->currentData().toString(), QStringLiteral("SP"));

    // A street text is looked up at once and a single street is picked.
    responderCeps(ceps.get(), {{"/ws/SP/Vila%20Fict%C3%ADcia/Brasil/json",
                                "[" + rua("Avenida Brasil", "Centro", "19990-002") + "]"}});
    auto comRua = abrir(QStringLiteral("Brasil"));
    // The path is UTF-8 with percent encoding: the space becomes %20 and the accented letter in
    // the city's name becomes %C3%AD.
    QCOMPARE(caminhos(*ceps), QStringList{"/ws/SP/Vila%20Fict%C3%ADcia/Brasil/json"});
    QCOMPARE(filho<QLabel>(comRua.get(), "label_ruaCad")->text(), QStringLiteral("(*)Rua já cadastrada"));
    QCOMPARE(filho<QLabel>(comRua.get(), "label_bairroCad")->text(),
             QStringLiteral("(*)Bairro já cadastrado"));
    // The fixture's fee for Centro. It is the neighbourhood's fee that shows, as init() turned
    // that mode on.
    QCOMPARE(filho<QLabel>(comRua.get(), "label_taxaEntrega")->text(), QStringLiteral("R$7.00"));
}

void TstCadastrarNovaRuaTela::consulta_data()
{
    QTest::addColumn<QString>("texto");
    // Paths expected at the service, in order. An empty list means that the text is refused before
    // a request is made.
    QTest::addColumn<QStringList>("pedidos");
    QTest::addColumn<QStringList>("ruas");
    QTest::addColumn<QString>("aviso");   // information box, "" for none

    // The dash is dropped before the CEP goes into the path: 01310-100 is asked as 01310100.
    QTest::newRow("cep com traço") << "01310-100" << QStringList{"/ws/01310100/json"} << QStringList{"Rua Nova"}
                                   << "";
    // Digits alone are taken for a CEP, not for a street name. Seven of them are one short, so the
    // user is asked to correct the text.
    QTest::newRow("sete dígitos") << "0131010" << QStringList{} << QStringList{} << "Favor corrigir CEP!!!";
    QTest::newRow("vazio") << "" << QStringList{} << QStringList{} << "Campo de busca vazio!!!";
    // The slash typed by the user is sent as %2F; left as it is, it would start another part of
    // the path and the service would read a different request.
    QTest::newRow("nome com barra") << "a/b" << QStringList{"/ws/SP/Vila%20Fict%C3%ADcia/a%2Fb/json"}
                                    << QStringList{} << "";
    // Unencoded, the question mark would begin the query and the # would begin the fragment, and
    // the rest of the path with /json would be lost.
    QTest::newRow("nome com ? e #") << "x?y#z"
                                    << QStringList{"/ws/SP/Vila%20Fict%C3%ADcia/x%3Fy%23z/json"}
                                    << QStringList{} << "";
    // Two dots alone as a part of a path mean "one level up" and would take the city out of it.
    // The encoded space in front turns them into ordinary text.
    QTest::newRow("nome de pontos") << ".." << QStringList{"/ws/SP/Vila%20Fict%C3%ADcia/%20../json"}
                                    << QStringList{} << "";
    // The text is cut at its semicolons. The last one leaves an empty part, which is asked as
    // well; its "not found" answer adds no row and shows no message.
    QTest::newRow("vários ceps") << "01310100;01310200;"
                                 << QStringList{"/ws/01310100/json", "/ws/01310200/json", "/ws//json"}
                                 << QStringList{"Rua Nova"} << "";
    // An answer with "erro" is a valid one that found nothing, so the list stays empty without a
    // message. A failed status or an unreadable body, in the next two rows, is reported.
    QTest::newRow("erro do serviço") << "01310200" << QStringList{"/ws/01310200/json"} << QStringList{}
                                     << "";
    QTest::newRow("status de erro") << "01310300" << QStringList{"/ws/01310300/json"} << QStringList{}
                                    << "Erro na consulta de CEP!";
    QTest::newRow("não é JSON") << "01310400" << QStringList{"/ws/01310400/json"} << QStringList{}
                                << "Erro na consulta de CEP!";
    // The service sends four streets for this name. The one without a street name and the one
    // without a CEP are left out of the list.
    QTest::newRow("busca por nome") << "nova" << QStringList{"/ws/SP/Vila%20Fict%C3%ADcia/nova/json"}
                                    << QStringList{"Rua Nova", "Rua Nova Dois"} << "";
}

void TstCadastrarNovaRuaTela::consulta()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, pedidos);
    QFETCH(QStringList, ruas);
    QFETCH(QString, aviso);

    ceps->responderCom([](const ServidorHttp::Pedido &p) {
        ServidorHttp::Resposta r;
        if (p.caminho == "/ws/01310100/json")
            r.corpo = rua("Rua Nova", "Vila Nova", "01310-100");
        else if (p.caminho == "/ws/01310300/json")
            r.status = 500;
        else if (p.caminho == "/ws/01310400/json")
        {
            // Only the body and its type are changed, not the status, so the dialog has to notice
            // the error from the content.
            r.corpo = "<html>";
            r.tipo = "text/html";
        }
        else if (p.caminho == "/ws/SP/Vila%20Fict%C3%ADcia/nova/json")
            r.corpo = "[" + rua("Rua Nova", "Vila Nova", "01310-100") + ","
                      + rua("Rua Nova Dois", "Vila Nova", "01310-101") + ","
                      + rua("", "Vila Nova", "01310-102") + "," + rua("Rua Sem Cep", "Vila Nova", "") + "]";
        else
            r.corpo = R"({"erro":true})";
        return r;
    });

    auto t = abrir();
    ModalDriver driver;
    // An answer is queued only for the rows that expect a box. In the others, comparing the texts
    // with an empty list shows that no box appeared.
    if (!aviso.isEmpty())
        driver.responder(QMessageBox::Ok);
    consultar(t.get(), texto);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), aviso.isEmpty() ? QStringList{} : QStringList{aviso});
    if (!aviso.isEmpty())
        QCOMPARE(driver.titulos(), QStringList{"Procurar Rua"});
    QCOMPARE(caminhos(*ceps), pedidos);
    auto *lista = filho<QTableView>(t.get(), "tableView_listaRuas");
    QStringList lidas = coluna(lista, 0);
    // Sorted first, so the test does not fix the order in which the dialog lists the streets.
    lidas.sort();
    QCOMPARE(lidas, ruas);
}

// With a service that never answers, the lookup has to give up by itself, show its message and
// leave the list empty. The driver waits 15 seconds, longer than the 14 allowed below, so a lookup
// that is slightly too slow fails on the time and not as a missing box.
void TstCadastrarNovaRuaTela::consultaSemResposta()
{
    ceps->naoResponder();
    auto t = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QElapsedTimer relogio;
    relogio.start();
    consultar(t.get(), QStringLiteral("01310100"));
    QVERIFY2(driver.aguardar(15000) && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(relogio.elapsed() < 14000);
    QCOMPARE(driver.textos(), QStringList{"Erro na consulta de CEP!"});
    QCOMPARE(filho<QTableView>(t.get(), "tableView_listaRuas")->model()->rowCount(), 0);
    // The dialog works again afterwards.
    QVERIFY(filho<QPushButton>(t.get(), "pushButton_consulta")->isEnabled());
}

// A search by CEP is not tied to the selected city, so the answer can belong to another one: here
// Serra Inventada while Vila Fictícia is selected. Registration must stay off, or the street would
// be stored under the wrong city.
void TstCadastrarNovaRuaTela::cidadeDiferente()
{
    responderCeps(ceps.get(), {{"/ws/39990050/json", rua("Rua Longe", "Alto da Colina", "39990-050",
                                                         "Serra Inventada")}});
    auto t = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    consultar(t.get(), QStringLiteral("39990050"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Bairro não é da cidade selecionada"});
    QVERIFY(!filho<QPushButton>(t.get(), "pushButton_cadastrar")->isEnabled());
}

// ---------------------------------------------------------------------------
// Registration

void TstCadastrarNovaRuaTela::cadastroBairroNovo()
{
    // Neither this street nor its neighbourhood is registered, so one registration has to write
    // the neighbourhood, its CEP range, the street and the fee, and also widen the city's range.
    responderCeps(ceps.get(), {{"/ws/19990500/json", rua("Rua Nova Esperança", "Vila Nova", "19990-500")}});
    gTipoUsuario = 4;
    auto t = abrir();
    consultar(t.get(), QStringLiteral("19990-500"));
    QCOMPARE(filho<QLabel>(t.get(), "label_bairroCad")->text(), QStringLiteral("(*)Bairro novo"));
    QCOMPARE(filho<QLabel>(t.get(), "label_ruaCad")->text(), QStringLiteral("(*)Rua nova"));
    auto *botaoTaxa = filho<QPushButton>(t.get(), "pushButton_taxa");
    QVERIFY(botaoTaxa->isEnabled());
    QVERIFY(filho<QPushButton>(t.get(), "pushButton_cadastrar")->isEnabled());

    // No fee yet.
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_cadastrar"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Taxa"});
        QCOMPARE(driver.textos(), QStringList{"Taxa obrigatória para novo bairro"});
        // The refusal has to come before the first write, so that no neighbourhood is left without
        // its fee.
        QCOMPARE(db->contar("log_bairro", "bai_no='Vila Nova'"), 0);
    }
    // A wrong password types nothing.
    {
        ModalDriver driver;
        driver.responderDialogo(digitarSenha(QStringLiteral("bia"), QStringLiteral("errada")));
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(botaoTaxa, Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        // registros() lists dialogs as well as message boxes, so its first entry is the password
        // window and the box about the wrong password comes last.
        QCOMPARE(driver.registros().first().classe, QStringLiteral("PassWord"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
        QCOMPARE(driver.titulos().last(), QStringLiteral("Cadastrar Nova Rua/Bairro"));
    }
    // A manager's password, then the keypad; the second time the keypad only.
    {
        ModalDriver driver;
        driver.responderDialogo(digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1")));
        driver.responderDialogo(digitarKeypad(QStringLiteral("5")));
        QTest::mouseClick(botaoTaxa, Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(botaoTaxa->text(), QStringLiteral("R$5.00"));
    }
    {
        ModalDriver driver;
        // Only the keypad is answered here. The password accepted a moment ago holds for this
        // dialog, and the new fee replaces the 5.00 typed before.
        driver.responderDialogo(digitarKeypad(QStringLiteral("6")));
        QTest::mouseClick(botaoTaxa, Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.registros().size(), 1);
        QCOMPARE(botaoTaxa->text(), QStringLiteral("R$6.00"));
    }

    QCOMPARE(cadastrar(t.get()), QStringLiteral("Nova Rua inserida!"));
    const int bairro = db->valor("select bai_nu_sequencial from log_bairro where bai_no='Vila Nova'").toInt();
    // The fixture's highest neighbourhood is 7003, so the new one gets 7004. The checks below look
    // its range and its fee up by this number.
    QCOMPARE(bairro, 7004);
    // The abbreviation is made from the name: "Vila Nova" gives "V Nova".
    QCOMPARE(db->valor("select concat_ws('|', ufe_sg, loc_nu_sequencial, bai_no_abrev) from log_bairro"
                       " where bai_nu_sequencial=7004").toString(),
             QStringLiteral("SP|9001|V Nova"));
    // With a single street the range starts and ends at its CEP: 19990500 is stored as 19990 and
    // 500 on both sides.
    QCOMPARE(db->valor("select concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) from"
                       " log_faixa_bairro where bai_nu_sequencial=7004").toString(),
             QStringLiteral("19990|500|19990|500"));
    // The city's range follows its streets: up to the new CEP.
    QCOMPARE(db->valor("select concat_ws('|', loc_rad1_fim, loc_suf1_fim) from log_faixa_localidade"
                       " where loc_nu_sequencial=9001").toString(),
             QStringLiteral("19990|500"));
    // log_no has the name without its type. log_nome has the whole name followed by the
    // complement, which is empty here, hence the space before the bar.
    QCOMPARE(db->valor("select concat_ws('|', log_nu_sequencial, log_no, log_nome, log_tipo_logradouro,"
                       " cep, bai_nu_sequencial_ini, loc_nu_sequencial) from log_logradouro where"
                       " cep='19990500'").toString(),
             QStringLiteral("5006|Nova Esperança|Rua Nova Esperança |Rua|19990500|7004|9001"));
    QCOMPARE(db->valor("select concat_ws('|', loc_nu_sequencial, valor, ativo) from entrega where"
                       " bai_nu_sequencial=7004").toString(),
             QStringLiteral("9001|6.00|1"));
    // With a fee by neighbourhood there is no row for the single street, and the distance service
    // is not asked.
    QCOMPARE(db->contar("entrega_ruas", "log_nu_sequencial=5006"), 0);
    QVERIFY(online->pedidos().isEmpty());

    // The repeated lookup picks the street again, now registered.
    QCOMPARE(ceps->pedidos().size(), 2);
    QCOMPARE(filho<QLabel>(t.get(), "label_ruaCad")->text(), QStringLiteral("(*)Rua já cadastrada"));
    QCOMPARE(filho<QLabel>(t.get(), "label_bairroCad")->text(), QStringLiteral("(*)Bairro já cadastrado"));
    QVERIFY(!filho<QPushButton>(t.get(), "pushButton_cadastrar")->isEnabled());
}

void TstCadastrarNovaRuaTela::cadastroDistancia_data()
{
    QTest::addColumn<bool>("atende");
    QTest::addColumn<double>("km");
    QTest::newRow("distância") << true << 3.25;
    // The service answers 503 in this case. The street is registered all the same, with -1 as its
    // distance.
    QTest::newRow("serviço fora") << false << -1.0;
}

// Registers a street in a known neighbourhood with the fee taken from the distance. CEP 19990-050
// lies between Centro's 19990-000 and 19990-099, so neither the range nor the neighbourhood's fee
// row may change.
void TstCadastrarNovaRuaTela::cadastroDistancia()
{
    QFETCH(bool, atende);
    QFETCH(double, km);

    QVERIFY(definirTaxaPorBairro(false));
    responderCeps(ceps.get(), {{"/ws/19990050/json", rua("Rua das Flores", "Centro", "19990-050")}});
    // The destination is the street, complement, neighbourhood, city and state joined by spaces.
    // The empty complement leaves the two spaces after the street, and the text has to match
    // exactly for the 3250 metres to be found.
    if (atende)
        responderDistancias(online.get(), {{"Rua das Flores  Centro Vila Fictícia SP", "3250"}});
    else
        online->responder(503, QByteArray());
    auto t = abrir();
    consultar(t.get(), QStringLiteral("19990050"));
    QCOMPARE(filho<QLabel>(t.get(), "label_bairroCad")->text(), QStringLiteral("(*)Bairro já cadastrado"));
    // A fee that follows from the distance is not typed in, so its button stays off.
    QVERIFY(!filho<QPushButton>(t.get(), "pushButton_taxa")->isEnabled());

    QCOMPARE(cadastrar(t.get()), QStringLiteral("Nova Rua inserida!"));
    // The distance is asked once for the whole registration, and the next check shows that this
    // happens outside the transaction, so a slow service does not keep rows locked.
    QCOMPARE(online->pedidos().size(), 1);
    QCOMPARE(pedidosEmTransacao, 0);
    QCOMPARE(db->valor("select valor from entrega_ruas where log_nu_sequencial=5006").toDouble(), km);
    // A registered neighbourhood: no fee row; the CEP lies inside its range, left as it was.
    QCOMPARE(db->contar("entrega", "bai_nu_sequencial=7001"), 1);
    QCOMPARE(db->valor("select concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) from"
                       " log_faixa_bairro where bai_nu_sequencial=7001").toString(),
             QStringLiteral("19990|000|19990|099"));
    QCOMPARE(db->contar("log_logradouro", "cep='19990050' and bai_nu_sequencial_ini=7001"), 1);
}

// A registration is all or nothing. A trigger refuses the street's row, and then the
// neighbourhood, the CEP ranges and the fee of the same registration must be gone as well, while
// the dialog keeps its fields for another try.
void TstCadastrarNovaRuaTela::cadastroFalha()
{
    responderCeps(ceps.get(), {{"/ws/19990500/json", rua("Rua Nova Esperança", "Vila Nova", "19990-500")}});
    auto t = abrir();
    consultar(t.get(), QStringLiteral("19990500"));
    {
        ModalDriver driver;
        driver.responderDialogo(digitarKeypad(QStringLiteral("6")));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_taxa"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    // Noted before the attempt, because a registration can move the end of the city's range to the
    // new CEP; the failed one has to leave it as it was.
    const QString faixaLoc = db->valor("select concat_ws('|', loc_rad1_ini, loc_suf1_ini, loc_rad1_fim,"
                                       " loc_suf1_fim) from log_faixa_localidade where"
                                       " loc_nu_sequencial=9001").toString();
    const int entregas = db->contar("entrega");
    {
        // The trigger lasts until the end of this block. The second attempt below succeeds only
        // because it is gone by then, so the block must not be widened to include it.
        GatilhosFalha gatilho(*db);
        QVERIFY(gatilho.criar("log_logradouro", "before insert"));
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Sim"));
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_cadastrar"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos().last(), QStringLiteral("Cadastro de Rua"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de Rua!"));
    }
    // The fixture's neighbourhoods end at 7003 and its streets at 5005, so counting above those
    // numbers finds only rows added by the failed attempt.
    QCOMPARE(db->contar("log_bairro", "bai_nu_sequencial>7003"), 0);
    QCOMPARE(db->contar("log_faixa_bairro"), 3);
    QCOMPARE(db->contar("log_logradouro", "log_nu_sequencial>5005"), 0);
    QCOMPARE(db->contar("entrega"), entregas);
    QCOMPARE(db->valor("select concat_ws('|', loc_rad1_ini, loc_suf1_ini, loc_rad1_fim, loc_suf1_fim)"
                       " from log_faixa_localidade where loc_nu_sequencial=9001").toString(),
             faixaLoc);
    // The fields stay: once the cause is gone the same street goes in once.
    QCOMPARE(filho<QLabel>(t.get(), "label_bairroCad")->text(), QStringLiteral("(*)Bairro novo"));
    // Nothing was kept from the first attempt, so the neighbourhood takes 7004 again, and the
    // counts of one show that no part was written twice.
    QCOMPARE(cadastrar(t.get()), QStringLiteral("Nova Rua inserida!"));
    QCOMPARE(db->contar("log_bairro", "bai_no='Vila Nova'"), 1);
    QCOMPARE(db->contar("log_faixa_bairro", "bai_nu_sequencial=7004"), 1);
    QCOMPARE(db->contar("log_logradouro", "cep='19990500' and bai_nu_sequencial_ini=7004"), 1);
    QCOMPARE(db->contar("entrega", "bai_nu_sequencial=7004"), 1);
}

void TstCadastrarNovaRuaTela::cadastroRegistroCep()
{
    // Comes before abrir() because the dialog reads the register when it is built.
    QVERIFY(definirRegistro(RegistroRuas::Cep));
    // Four cases in one search: a new street in a known neighbourhood, two new streets in the same
    // new neighbourhood, and one street that is registered already.
    responderCeps(ceps.get(), {{"/ws/19990060/json", rua("Rua das Flores", "Centro", "19990-060")},
                               {"/ws/19990700/json", rua("Avenida Nova", "Vila Nova", "19990-700")},
                               {"/ws/19990002/json", rua("Avenida Brasil", "Centro", "19990-002")},
                               {"/ws/19990710/json", rua("Rua Dois", "Vila Nova", "19990-710")}});
    auto t = abrir();
    consultar(t.get(), QStringLiteral("19990060;19990700;19990002;19990710"));
    auto *lista = filho<QTableView>(t.get(), "tableView_listaRuas");
    QCOMPARE(lista->model()->rowCount(), 4);

    // The row of the new neighbourhood: its fee.
    const int linha = coluna(lista, 4).indexOf(QStringLiteral("19990-700"));
    QVERIFY(linha >= 0);
    // The signal is sent directly, so the view need not be visible or laid out as it would for a
    // real click. Choosing this row makes the fee typed below belong to the new neighbourhood.
    emit lista->clicked(lista->model()->index(linha, 0));
    QCOMPARE(filho<QLabel>(t.get(), "label_bairroCad")->text(), QStringLiteral("(*)Bairro novo"));
    {
        ModalDriver driver;
        driver.responderDialogo(digitarKeypad(QStringLiteral("8")));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_taxa"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    // With this register the whole list is saved in one go, not just the chosen row, hence the
    // message in the plural.
    QCOMPARE(cadastrar(t.get()), QStringLiteral("Novas Ruas inseridas!"));

    // Each street under its own neighbourhood; Avenida Brasil was there already.
    QCOMPARE(db->valor("select concat_ws('|', logradouro, tipo_logradouro, id_bairro, id_cidade) from"
                       " cepbr_endereco where cep='19990060'").toString(),
             QStringLiteral("das Flores|Rua|7001|9001"));
    // Two of the streets name this neighbourhood. The first creates it as 7004 and the second has
    // to use that number again, so there is one row here and two streets under it.
    const int novo = db->valor("select id_bairro from cepbr_bairro where bairro='Vila Nova'").toInt();
    QCOMPARE(novo, 7004);
    QCOMPARE(db->contar("cepbr_bairro", "bairro='Vila Nova'"), 1);
    QCOMPARE(db->contar("cepbr_endereco", "id_bairro=7004"), 2);
    QCOMPARE(db->contar("cepbr_endereco", "cep='19990002'"), 1);
    // One fee row for the new neighbourhood, none more for Centro.
    QCOMPARE(db->valor("select concat_ws('|', loc_nu_sequencial, valor) from entrega where"
                       " bai_nu_sequencial=7004").toString(),
             QStringLiteral("9001|8.00"));
    // The fee is also written once, although two streets of this neighbourhood were saved.
    QCOMPARE(db->contar("entrega", "bai_nu_sequencial=7004"), 1);
    QCOMPARE(db->contar("entrega", "bai_nu_sequencial=7001"), 1);
}

void TstCadastrarNovaRuaTela::taxaRuaCadastrada()
{
    // A registered street of a priced neighbourhood: "Nova Taxa" changes the neighbourhood's fee.
    responderCeps(ceps.get(), {{"/ws/19990101/json", rua("Rua São João", "Jardim das Flores", "19990-101")}});
    auto t = abrir();
    consultar(t.get(), QStringLiteral("19990101"));
    auto *botao = filho<QPushButton>(t.get(), "pushButton_taxa");
    QCOMPARE(botao->text(), QStringLiteral("Nova Taxa"));
    QVERIFY(botao->isEnabled());
    QCOMPARE(filho<QLabel>(t.get(), "label_taxaEntrega")->text(), QStringLiteral("R$-1.00"));
    ModalDriver driver;
    // The keypad takes a decimal comma: "4,5" becomes 4.5, shown as R$4.50 and written at once,
    // without pressing "Cadastrar Rua".
    driver.responderDialogo(digitarKeypad(QStringLiteral("4,5")));
    QTest::mouseClick(botao, Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QLabel>(t.get(), "label_taxaEntrega")->text(), QStringLiteral("R$4.50"));
    QCOMPARE(db->valor("select valor from entrega where bai_nu_sequencial=7002").toDouble(), 4.5);
}

// ---------------------------------------------------------------------------
// Street typed by hand

void TstCadastrarNovaRuaTela::esvaziarRegistro()
{
    // Both registers are emptied, so the data rows for either one can use this. QVERIFY leaves
    // only this helper when it fails: the test is marked as failed, but the caller goes on with
    // its next line.
    for (const char *tabela : {"log_faixa_uf", "log_localidade", "log_bairro", "log_logradouro",
                               "log_faixa_bairro", "log_faixa_localidade", "cepbr_estado", "cepbr_cidade",
                               "cepbr_bairro", "cepbr_endereco", "entrega", "entrega_ruas"})
        QVERIFY(db->exec(QStringLiteral("delete from %1").arg(QLatin1String(tabela))));
    QVERIFY(db->exec(QStringLiteral("update loja set cidade='Vila Nova', estado='SP'")));
}

void TstCadastrarNovaRuaTela::digitar_data()
{
    QTest::addColumn<RegistroRuas>("registro");
    QTest::addColumn<bool>("vazio");
    QTest::addColumn<QString>("ufDigitada");      // "" keeps the state shown at first
    QTest::addColumn<QString>("cidadeDigitada");  // "" keeps the city shown at first
    QTest::addColumn<QString>("inicio");          // state and city shown at first
    QTest::addColumn<QString>("cidade");          // the city chosen afterwards
    QTest::addColumn<int>("numero");              // its number in the register; 0 a new one
    QTest::addColumn<QString>("fim");             // the registration's last message

    // No register: the 27 states, the store's own state and city at first.
    QTest::newRow("sem registro") << RegistroRuas::Dne << true << "" << "" << "São Paulo|Vila Nova"
                                  << "Vila Nova" << 0 << "Nova Rua inserida!";
    // The same case in the other register, which has its own tables and its own closing message.
    QTest::newRow("sem registro de CEP") << RegistroRuas::Cep << true << "" << "" << "São Paulo|Vila Nova"
                                         << "Vila Nova" << 0 << "Novas Ruas inseridas!";
    // A register city typed another way is that city, not a second one.
    QTest::newRow("cidade do registro") << RegistroRuas::Dne << false << "" << " vila  FICTICIA "
                                        << "São Paulo|Vila Fictícia" << "Vila Fictícia" << 9001
                                        << "Nova Rua inserida!";
    // The fixture's states are SP and MG, so both the state and the city have to be created here.
    QTest::newRow("estado novo") << RegistroRuas::Dne << false << "RJ" << "Niterói"
                                 << "São Paulo|Vila Fictícia" << "Niterói" << 0 << "Nova Rua inserida!";
}

// Types a street by hand, gives its fee and registers it, then follows the city's number through
// the street and fee rows. The counts and the next number are taken before the typing window
// opens, because accepting that window can already add the city.
void TstCadastrarNovaRuaTela::digitar()
{
    QFETCH(RegistroRuas, registro);
    QFETCH(bool, vazio);
    QFETCH(QString, ufDigitada);
    QFETCH(QString, cidadeDigitada);
    QFETCH(QString, inicio);
    QFETCH(QString, cidade);
    QFETCH(int, numero);
    QFETCH(QString, fim);
    QVERIFY(definirRegistro(registro));
    if (vazio)
        esvaziarRegistro();
    const int estados = db->contar(registro == RegistroRuas::Dne ? "log_faixa_uf" : "cepbr_estado");
    const int cidades = db->contar(registro == RegistroRuas::Dne ? "log_localidade" : "cepbr_cidade");
    const bool nova = numero == 0;
    // A new city gets the highest number plus one. On an emptied register the maximum is NULL,
    // which coalesce turns into 0, so the expected number is 1.
    if (nova)
        numero = db->valor(registro == RegistroRuas::Dne
                               ? "select coalesce(max(loc_nu_sequencial), 0) + 1 from log_localidade"
                               : "select coalesce(max(id_cidade), 0) + 1 from cepbr_cidade")
                     .toInt();

    auto t = abrir();
    // The main form offers only the states in the register, none at all when it is empty. The
    // typing window, checked below, offers all 27 whatever the register holds.
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_uf")->count(), estados);
    QStringList siglas;
    QString mostrado;
    {
        ModalDriver driver;
        // The handler runs while the click is being processed, so the variables it refers to still
        // exist. It only collects siglas and mostrado; they are compared afterwards, since a
        // failed check in here would leave the handler and not the test.
        driver.responderDialogo([&](QWidget *w) {
            auto *uf = w->findChild<QComboBox *>("comboBox_uf");
            for (int i = 0; i < uf->count(); ++i)
                siglas << uf->itemData(i).toString();
            auto *campoCidade = w->findChild<QLineEdit *>("lineEdit_cidade");
            // Read before the fields are changed, so it shows what the window proposed by itself.
            mostrado = uf->currentText() + QLatin1Char('|') + campoCidade->text();
            if (!ufDigitada.isEmpty())
                uf->setCurrentIndex(uf->findData(ufDigitada));
            if (!cidadeDigitada.isEmpty())
                campoCidade->setText(cidadeDigitada);
            w->findChild<QLineEdit *>("lineEdit_rua")->setText(QStringLiteral("Rua das Palmeiras"));
            w->findChild<QLineEdit *>("lineEdit_bairro")->setText(QStringLiteral("Jardim Novo"));
            w->findChild<QLineEdit *>("lineEdit_cep")->setText(QStringLiteral("01010-010"));
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
        });
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_digitar"), Qt::LeftButton);
        // Accepting the window must not raise a message box: the data is complete, and a new city
        // is created without a question.
        QVERIFY2(driver.aguardar() && driver.ok() && driver.caixasDeMensagem() == 0,
                 qPrintable(driver.relatorio()));
    }
    QCOMPARE(siglas.size(), 27);
    QVERIFY(siglas.contains(QStringLiteral("SP")) && siglas.contains(QStringLiteral("TO")));
    QCOMPARE(mostrado, inicio);
    // The register's spelling wins over the typed one: " vila  FICTICIA " selects "Vila Fictícia",
    // and the count below shows that no second city was added.
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_cidade")->currentText(), cidade);
    QCOMPARE(filho<QLabel>(t.get(), "label_cidade")->text(), cidade);
    QCOMPARE(filho<QLabel>(t.get(), "label_bairroCad")->text(), QStringLiteral("(*)Bairro novo"));
    // A new city is stored as soon as the typing window is accepted, before "Cadastrar Rua" is
    // pressed.
    QCOMPARE(db->contar(registro == RegistroRuas::Dne ? "log_localidade" : "cepbr_cidade"),
             cidades + (nova ? 1 : 0));
    {
        ModalDriver driver;
        driver.responderDialogo(digitarKeypad(QStringLiteral("6")));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_taxa"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(cadastrar(t.get()), fim);
    // Listed again as it was typed, registered now; nothing asked on the internet.
    QCOMPARE(filho<QLabel>(t.get(), "label_ruaCad")->text(), QStringLiteral("(*)Rua já cadastrada"));
    QVERIFY(ceps->pedidos().isEmpty());
    QCOMPARE(t->cidadeCadastrada(), cidade);

    if (registro == RegistroRuas::Dne) {
        QCOMPARE(db->valor(QStringLiteral("select concat_ws('|', loc_nosub, ufe_sg) from log_localidade"
                                          " where loc_nu_sequencial=%1").arg(numero)).toString(),
                 cidade + QLatin1Char('|') + (ufDigitada.isEmpty() ? QStringLiteral("SP") : ufDigitada));
        // trim takes off the space that log_nome has at its end when there is no complement.
        QCOMPARE(db->valor("select concat_ws('|', trim(log_nome), loc_nu_sequencial) from log_logradouro"
                           " where cep='01010010'").toString(),
                 QStringLiteral("Rua das Palmeiras|%1").arg(numero));
    } else {
        // Works without a condition because the row for this register starts from emptied tables,
        // so the state just created is the only one.
        QCOMPARE(db->valor("select concat_ws('|', estado, uf) from cepbr_estado").toString(),
                 QStringLiteral("São Paulo|SP"));
        QCOMPARE(db->valor("select concat_ws('|', logradouro, id_cidade) from cepbr_endereco"
                           " where cep='01010010'").toString(),
                 QStringLiteral("das Palmeiras|%1").arg(numero));
    }
    // The fee row has only the neighbourhood's number, and each register keeps the names in a
    // table of its own, so the join depends on the register. Asking for the city as well rules out
    // a namesake elsewhere.
    const QString taxaDoBairro = registro == RegistroRuas::Dne
        ? QStringLiteral("select e.valor from entrega e join log_bairro b on b.bai_nu_sequencial="
                         "e.bai_nu_sequencial where b.bai_no='Jardim Novo' and e.loc_nu_sequencial=%1")
        : QStringLiteral("select e.valor from entrega e join cepbr_bairro b on b.id_bairro="
                         "e.bai_nu_sequencial where b.bairro='Jardim Novo' and e.loc_nu_sequencial=%1");
    QCOMPARE(db->valor(taxaDoBairro.arg(numero)).toDouble(), 6.0);
    // With an empty register the state's row has to be created along with the city, under its full
    // name.
    if (vazio && registro == RegistroRuas::Dne)
        QCOMPARE(db->valor("select concat_ws('|', ufe_sg, ufe_no) from log_faixa_uf").toString(),
                 QStringLiteral("SP|São Paulo"));
}

void TstCadastrarNovaRuaTela::digitarRecusado()
{
    // No register and a store without an address: nothing chosen at first.
    esvaziarRegistro();
    QVERIFY(db->exec(QStringLiteral("update loja set cidade='', estado=''")));
    auto t = abrir();
    {
        ModalDriver driver;
        driver.responderDialogo([](QWidget *w) {
            // Put off until the handler has returned. The two clicks each open a message box, and
            // the driver has to be free to answer it.
            QTimer::singleShot(0, w, [w] {
                auto *ok = w->findChild<QPushButton *>("pushButton_ok");
                QTest::mouseClick(ok, Qt::LeftButton);   // no state
                auto *uf = w->findChild<QComboBox *>("comboBox_uf");
                uf->setCurrentIndex(uf->findData(QStringLiteral("SP")));
                QTest::mouseClick(ok, Qt::LeftButton);   // no city
                // A refused entry leaves the window open for correction, so the test has to close
                // it itself.
                static_cast<QDialog *>(w)->reject();
            });
        });
        driver.responder(QMessageBox::Ok);
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_digitar"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QStringList textos = driver.textos();
        textos.removeAll(QString());   // the dialog itself
        QCOMPARE(textos, (QStringList{"Escolha o estado da rua.", "Digite a cidade da rua."}));
    }
    // A state had been chosen by then, but nothing may be written before the whole entry is
    // accepted.
    QCOMPARE(db->contar("log_faixa_uf"), 0);

    // The city's row fails: neither the state nor the city is kept.
    GatilhosFalha gatilhos(*db);
    QVERIFY(gatilhos.criar(QStringLiteral("log_localidade"), QStringLiteral("before insert")));
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        auto *uf = w->findChild<QComboBox *>("comboBox_uf");
        uf->setCurrentIndex(uf->findData(QStringLiteral("SP")));
        w->findChild<QLineEdit *>("lineEdit_cidade")->setText(QStringLiteral("Vila Nova"));
        w->findChild<QLineEdit *>("lineEdit_rua")->setText(QStringLiteral("Rua das Palmeiras"));
        w->findChild<QLineEdit *>("lineEdit_bairro")->setText(QStringLiteral("Centro"));
        w->findChild<QLineEdit *>("lineEdit_cep")->setText(QStringLiteral("01010010"));
        QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
    });
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_digitar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação da cidade!"));
    // The texts also include the typing window, so the boxes are counted separately: a single
    // error message and nothing after it.
    QCOMPARE(driver.caixasDeMensagem(), 1);
    QCOMPARE(db->contar("log_faixa_uf"), 0);
    // No city was stored, so there is nothing the street could be registered under and the button
    // has to stay off.
    QVERIFY(!filho<QPushButton>(t.get(), "pushButton_cadastrar")->isEnabled());
}

QTEST_MAIN(TstCadastrarNovaRuaTela)
#include "tst_cadastrarnovaruatela.moc"
