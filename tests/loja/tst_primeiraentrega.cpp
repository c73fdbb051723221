// A new store's first delivery with no street register loaded, no internet
// and no map token, through the real screens: the fee by neighbourhood, a
// customer's street typed by hand from the customer screen, the store's own
// address, a second street with the store's state and city offered, and a
// telephone order to the customer at the neighbourhood's fee, printed with
// the store's own message.

#include "app/estabelecimento.h"
#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "customers/cliente.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "delivery/cadastrarnovarua.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/impressorateste.h"
#include "support/lojadodia.h"
#include "support/lojateste.h"
#include "support/modaldriver.h"
#include "support/portas.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include "primeirodia/telasloja.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace LojaTeste;
using namespace TelasLoja;

namespace {

QString texto(QWidget *tela, const char *rotulo)
{
    return filho<QLabel>(tela, rotulo)->text();
}

void buscarRua(QWidget *tela, const QString &rua)
{
    filho<QLineEdit>(tela, "lineEdit_rua")->setText(rua);
    filho<QLineEdit>(tela, "lineEdit_bairro")->setText(QString());
    QMetaObject::invokeMethod(tela, "SearchData");
}

// "Salvar" of the store settings, each box answered with Ok: their texts,
// or the driver's report when a box came unscripted.
QStringList salvar(QWidget *tela)
{
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(tela, "pushButton_salvar");
    driver.aguardar();
    return driver.ok() ? driver.textos() : QStringList{driver.relatorio()};
}

// Fills "Digitar Rua": the state and the city shown at first kept in
// *inicio, then the state `uf` (none: as shown), the city (none: as shown),
// the street, its neighbourhood and its CEP, and "Ok".
std::function<void(QWidget *)> digitarRua(QString *inicio, const QString &uf, const QString &cidade,
                                          const QString &rua, const QString &bairro, const QString &cep)
{
    return [=](QWidget *w) {
        auto *estados = w->findChild<QComboBox *>("comboBox_uf");
        auto *campoCidade = w->findChild<QLineEdit *>("lineEdit_cidade");
        *inicio = QStringLiteral("%1 estados|%2|%3")
                      .arg(estados->count())
                      .arg(estados->currentText(), campoCidade->text());
        if (!uf.isEmpty())
            estados->setCurrentIndex(estados->findData(uf));
        if (!cidade.isEmpty())
            campoCidade->setText(cidade);
        escrever(w, "lineEdit_rua", rua);
        escrever(w, "lineEdit_bairro", bairro);
        escrever(w, "lineEdit_cep", cep);
        QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
    };
}

} // namespace

class TstPrimeiraEntrega : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void lojaSemRegistro();
    void taxaPorBairro();
    void ruaDoCliente();
    void enderecoDaLoja();
    void outraRuaDaLoja();
    void pedidoComTaxaDoBairro();

private:
    // The store's administrator, and its cashier, on the cashier's station;
    // the store's options as the main window reads them at the start.
    void sessaoDoAdmin();
    void sessaoDoCaixa();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ImpressoraPty> m_cozinha;
    QTemporaryDir m_captura;
    std::unique_ptr<CapturaImpressora> m_balcao;
    PortaFechada m_semInternet;
    LojaDoDia m_loja;
    int m_cliente = 0;
    int m_endereco = 0;
};

void TstPrimeiraEntrega::initTestCase()
{
    Relogio::fixar(LojaDoDia::abertura());
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString senha, erro;
    QVERIFY2(criarLojaNova(*m_db, &senha, &erro), qPrintable(erro));
    m_cozinha.reset(new ImpressoraPty);
    QVERIFY(m_cozinha->ok());
    QVERIFY(m_captura.isValid());
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(m_captura.path()));
    m_balcao.reset(new CapturaImpressora(m_captura.path(), LojaDoDia::portaBalcao()));
    QVERIFY2(m_loja.montar(m_cozinha->escravo(), &erro, false), qPrintable(erro));
    // No internet: nothing answers the postal-code lookup.
    QVERIFY(m_semInternet.ok());
    qputenv("PDV_CEP_URL", m_semInternet.url().toUtf8());
    QVERIFY(QueryUtility::GravarConfig(TagConfig::mensagemTicket, QStringLiteral("Obrigado, volte sempre")));
}

void TstPrimeiraEntrega::cleanupTestCase()
{
    qunsetenv("PDV_PASTA_CAPTURA");
    qunsetenv("PDV_CEP_URL");
    Relogio::liberar();
}

void TstPrimeiraEntrega::sessaoDoAdmin()
{
    sessaoDoCaixa();
    gIdUsuario = LojaDoDia::Admin;
    gUsername = QStringLiteral("admin");
    gNomeUsuario = QStringLiteral("Administrador");
    gTipoUsuario = 1;
}

void TstPrimeiraEntrega::sessaoDoCaixa()
{
    m_loja.sessaoDoCaixa();
    gLojaConfig = m_db->valor("select config from loja").toInt();
    QueryUtility::LerConfig(TagConfig::mensagemTicket, &gMensagemTicket);
}

// The store has no street register and no map token.
void TstPrimeiraEntrega::lojaSemRegistro()
{
    for (const char *tabela : {"log_faixa_uf", "log_localidade", "log_bairro", "log_logradouro",
                               "cepbr_estado", "cepbr_cidade", "entrega"})
        QCOMPARE(m_db->contar(QLatin1String(tabela)), 0);
    QCOMPARE(m_db->valor("select coalesce(facebook, '') from loja").toString(), QString());
}

// "Configuração da Loja" saved as it comes, then with the fee by
// neighbourhood: no word of maps either time.
void TstPrimeiraEntrega::taxaPorBairro()
{
    sessaoDoAdmin();
    ModalDriver abertura;
    Estabelecimento tela(nullptr);
    tela.show();
    QVERIFY2(abertura.ok(), qPrintable(abertura.relatorio()));
    QCOMPARE(salvar(&tela), QStringList{"Dados alterados com sucesso!"});
    QTest::mouseClick(filho<QRadioButton>(&tela, "radioButton_bairro"), Qt::LeftButton);
    QCOMPARE(salvar(&tela), QStringList{"Dados alterados com sucesso!"});
    QVERIFY(m_db->valor("select config from loja").toInt() & LojaConfig::entregaPorBairro);
}

// The customer screen of a store without a register: no word of maps; its
// street is not found, the lookup fails, and "Digitar Rua" takes the state,
// the city, the street, the neighbourhood and its fee. The screen then
// finds the street in that city at the fee, and the customer is saved.
void TstPrimeiraEntrega::ruaDoCliente()
{
    sessaoDoAdmin();
    ModalDriver abertura;
    Cliente tela(nullptr);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QVERIFY2(abertura.ok() && abertura.caixasDeMensagem() == 0, qPrintable(abertura.relatorio()));
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_estados")->count(), 0);
    buscarRua(&tela, QStringLiteral("Palmeiras"));
    QCOMPARE(filho<QTableView>(&tela, "tableView_enderecos")->model()->rowCount(), 0);

    QString inicio;
    QStringList vistos;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // the lookup of the typed text fails
    driver.responderDialogo([&vistos](QWidget *w) {
        QTimer::singleShot(0, w, [&vistos, w] {
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_digitar"), Qt::LeftButton);
            vistos << w->findChild<QComboBox *>("comboBox_uf")->currentText()
                   << w->findChild<QComboBox *>("comboBox_cidade")->currentText()
                   << w->findChild<QLabel *>("label_bairroCad")->text();
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_taxa"), Qt::LeftButton);
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_cadastrar"), Qt::LeftButton);
            vistos << w->findChild<QLabel *>("label_ruaCad")->text();
            static_cast<QDialog *>(w)->reject();
        });
    });
    driver.responderDialogo(digitarRua(&inicio, QStringLiteral("SP"), QStringLiteral("Vila Nova"),
                                       QStringLiteral("Rua das Palmeiras"), QStringLiteral("Centro"),
                                       QStringLiteral("01010-010")));
    driver.responderDialogo(digitarKeypad(QStringLiteral("7")));   // the neighbourhood's fee
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);   // "Nova Rua inserida!"
    clicar(&tela, "pushButton_novarua");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().first(), QStringLiteral("Erro na consulta de CEP!"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Nova Rua inserida!"));
    // Every state offered, none chosen: the store has no address yet.
    QCOMPARE(inicio, QStringLiteral("27 estados||"));
    QCOMPARE(vistos, (QStringList{"São Paulo", "Vila Nova", "(*)Bairro novo", "(*)Rua já cadastrada"}));
    QCOMPARE(m_db->valor("select concat_ws('|', ufe_sg, ufe_no) from log_faixa_uf").toString(),
             QStringLiteral("SP|São Paulo"));
    QCOMPARE(m_db->valor("select concat_ws('|', loc_nosub, ufe_sg) from log_localidade").toString(),
             QStringLiteral("Vila Nova|SP"));
    QCOMPARE(m_db->valor("select concat_ws('|', b.bai_no, e.valor) from entrega e join log_bairro b"
                         " on b.bai_nu_sequencial=e.bai_nu_sequencial").toString(),
             QStringLiteral("Centro|7.00"));

    // The screen now has the city; the street is found at its fee.
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_estados")->currentText(), QStringLiteral("São Paulo"));
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_cidade")->currentText(), QStringLiteral("Vila Nova"));
    buscarRua(&tela, QStringLiteral("Palmeiras"));
    auto *ruas = filho<QTableView>(&tela, "tableView_enderecos");
    QCOMPARE(ruas->model()->rowCount(), 1);
    QVERIFY(clicarTexto(ruas, 7, QStringLiteral("01010010")));
    QCOMPARE(texto(&tela, "label_taxaentrega"), QStringLiteral("R$ 7.00"));
    escrever(&tela, "lineEdit_nome", QStringLiteral("Beatriz Souza"));
    escrever(&tela, "lineEdit_celular", QStringLiteral("11987654321"));
    escrever(&tela, "lineEdit_numero", QStringLiteral("45"));
    {
        ModalDriver gravacao;
        clicar(&tela, "pushButton_gravar");
        QVERIFY2(gravacao.ok() && gravacao.caixasDeMensagem() == 0, qPrintable(gravacao.relatorio()));
    }
    m_cliente = m_db->valor("select id_cliente from cliente where nome='BEATRIZ SOUZA'").toInt();
    QVERIFY(m_cliente > 0);
    m_endereco = m_db->valor(QStringLiteral("select id_endereco from endereco where id_cliente=%1")
                                 .arg(m_cliente)).toInt();
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', rua, numero, bairro, cidade, estado, cep)"
                                        " from endereco where id_endereco=%1").arg(m_endereco)).toString(),
             QStringLiteral("Rua das Palmeiras|45|Centro|Vila Nova|SP|01010010"));
}

// The store's own address, from the streets it has now.
void TstPrimeiraEntrega::enderecoDaLoja()
{
    sessaoDoAdmin();
    Estabelecimento tela(nullptr);
    tela.show();
    QVERIFY(TelasLoja::enderecoDaLoja(&tela, QStringLiteral("São Paulo"), QStringLiteral("Vila Nova"),
                                      QStringLiteral("Palmeiras"), QStringLiteral("500")));
    QCOMPARE(salvar(&tela), QStringList{"Dados alterados com sucesso!"});
    QCOMPARE(m_db->valor("select concat_ws('|', trim(endereco), numero, bairro, cidade, estado) from loja")
                 .toString(),
             QStringLiteral("Rua das Palmeiras|500|Centro|Vila Nova|SP"));
}

// The main window's street registration: "Digitar Rua" offers the store's
// own state and city; a street of a new neighbourhood, in that same city.
void TstPrimeiraEntrega::outraRuaDaLoja()
{
    sessaoDoAdmin();
    CadastrarNovaRua cadastro;
    cadastro.IniciarTela(nullptr, QString(), QString());
    cadastro.show();
    QString inicio;
    {
        ModalDriver driver;
        driver.responderDialogo(digitarRua(&inicio, QString(), QString(), QStringLiteral("Avenida Brasil"),
                                           QStringLiteral("Jardim Novo"), QStringLiteral("01010-020")));
        clicar(&cadastro, "pushButton_digitar");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(inicio, QStringLiteral("27 estados|São Paulo|Vila Nova"));
    QCOMPARE(texto(&cadastro, "label_bairroCad"), QStringLiteral("(*)Bairro novo"));
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("9,50")));
    clicar(&cadastro, "pushButton_taxa");
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicar(&cadastro, "pushButton_cadastrar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Nova Rua inserida!"));
    QCOMPARE(m_db->contar("log_localidade"), 1);
    QCOMPARE(m_db->valor("select concat_ws('|', e.valor, e.loc_nu_sequencial) from entrega e join log_bairro b"
                         " on b.bai_nu_sequencial=e.bai_nu_sequencial where b.bai_no='Jardim Novo'")
                 .toString(),
             QStringLiteral("9.50|1"));
}

// The cashier takes a telephone order for the customer: the fee is her
// neighbourhood's, and the ticket ends with the store's own message.
void TstPrimeiraEntrega::pedidoComTaxaDoBairro()
{
    sessaoDoCaixa();
    QString relatorio;
    QVERIFY2(abrirCaixaNaTela(QStringLiteral("Caio Caixa"), QStringLiteral("100"), &relatorio),
             qPrintable(relatorio));
    {
        // The cash screen that starts the session is titled as the opening.
        ModalDriver driver;
        Caixa caixa(nullptr);
        caixa.show();
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(caixa.windowTitle(), QStringLiteral("Abertura de Caixa"));
    }
    Relogio::avancar(600);

    ModalDriver abertura;
    Venda venda(nullptr);
    venda.show();
    QVERIFY2(abertura.ok(), qPrintable(abertura.relatorio()));
    QString taxa;
    {
        ModalDriver driver;
        driver.responderDialogo([&taxa, this](QWidget *w) {
            QTimer::singleShot(0, w, [&taxa, this, w] {
                w->findChild<QLineEdit *>("lineEdit_buscacliente")->setText(QStringLiteral("8765-4321"));
                QMetaObject::invokeMethod(w, "SearchData");
                clicarTexto(w->findChild<QTableView *>("tableView_endcadast"), 0,
                            QString::number(m_endereco));
                taxa = w->findChild<QLabel *>("label_taxaentrega")->text();
                QTest::mouseClick(w->findChild<QPushButton *>("pushButton_fechar_2"), Qt::LeftButton);
                if (w->isVisible())
                    static_cast<QDialog *>(w)->done(QDialog::Rejected);
            });
        });
        auto *modo = filho<QComboBox>(&venda, "comboBox_atendimento");
        ativar(modo, modo->findText(QStringLiteral("Telefone")));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(taxa, QStringLiteral("R$ 7.00"));
    QCOMPARE(texto(&venda, "label_valorentrega_2"), QStringLiteral("7.00"));
    QVERIFY2(venderItem(&venda, QStringLiteral("Bebidas"), LojaDoDia::CardRefri, 2, &relatorio),
             qPrintable(relatorio));
    QString troco;
    {
        ModalDriver driver;
        pagarEmDinheiro(driver, QStringLiteral("50"), &troco);
        clicar(&venda, "pushButton_finalizarcompra_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(troco, QStringLiteral("29.00"));
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', total, entrega, id_endereco) from pedido"
                                        " where id_cliente=%1").arg(m_cliente)).toString(),
             QStringLiteral("14.00|7.00|%1").arg(m_endereco));

    imprimirFila(LojaDoDia::hostCaixa());
    const QStringList cupom = linhasTicket(m_balcao->novo());
    QVERIFY2(contemLinhas(cupom, {"...", "DELIVERY!!!", "...", "BEATRIZ SOUZA", "...",
                                  "Endereco: Rua das Palmeiras,45", "...", "Bairro: Centro-Vila Nova", "...",
                                  "Entrega: R$ 7.00", "...", "Total: R$ 21.00", "...",
                                  "Obrigado, volte sempre"}),
             qPrintable(mostrarLinhas(cupom)));
    QVERIFY2(!cupom.join(QLatin1Char('\n')).contains(QLatin1String("www.")), qPrintable(mostrarLinhas(cupom)));
}

QTEST_MAIN(TstPrimeiraEntrega)
#include "tst_primeiraentrega.moc"
