// The coupon through the Daruma framework, on a station with the framework's
// stand-in library: the step-by-step sale (each call and its texts as the
// framework receives them, the return-code boxes, the coupon's sat_venda row)
// and the framework's items document.

#include "core/globais.h"
#include "data/configtags.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/darumasat.h"
#include "fiscal/emitirnotafiscal.h"
#include "support/capturalog.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTest>

#include <memory>

namespace {

using Chamadas = QList<QStringList>;
using Linha = PedidoCupom::Linha;

// Scripted as the answer to rInfoEstendida_SAT_Daruma "4" and expected again in the nomearquivo
// column and in the message about an unrecorded coupon.
const QString kChave = QStringLiteral("CFe35240114200166000166599000040190000011234561");
const QString kData = QStringLiteral("20240131094510");

// The pizza of two flavours (30.00 and 40.00) with an extra of 5.00.
const QList<Linha> kPizza{{1, 100, "1", "30.00", 2}, {2, 100, "1", "40.00", 2},
                          {4, 100, "1", "5.00", 1}};

// Calls of one function, in order.
Chamadas de(const Chamadas &todas, const QString &funcao)
{
    Chamadas lista;
    for (const QStringList &c : todas) {
        // value(0) gives an empty text for an empty record, so such an entry is passed over
        // without an out-of-range access.
        if (c.value(0) == funcao)
            lista << c;
    }
    return lista;
}

} // namespace

// The tests share one station and its database. init() restores the libraries, the script, the
// globals and the store before each test or data row, and cleanup() puts the globals back, so a
// test may remove a library or replace rows without repairing them itself. Payment tables
// rewritten by formasDePagamento() are set up by each test that depends on them.
class TstSatDarumaVenda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void vendaPassoAPasso_data();
    void vendaPassoAPasso();
    void encerramentoRecusado_data();
    void encerramentoRecusado();
    void semPapelContinua();
    void semBiblioteca();
    void chaveComoNomeDeArquivo_data();
    void chaveComoNomeDeArquivo();
    void registroNaoGravado();
    void pagamento_data();
    void pagamento();
    void classificacao_data();
    void classificacao();
    void linhasDoPedido();
    void documentoItens();
    void documentoSemLinhas();

private:
    // Runs the step-by-step sale of the order with `documento` typed.
    int emitir(int idPedido, const QString &documento = QString());
    // The reference belongs to the station, so it is valid only between initTestCase() and
    // cleanupTestCase().
    RoteiroSat &roteiro() { return m_sat->roteiro(); }
    void formasDePagamento();

    std::unique_ptr<EstacaoSat> m_sat;
};

// Only the station is built here. The libraries are installed in init() instead, because
// semBiblioteca() exchanges them and the next test needs the framework back.
void TstSatDarumaVenda::initTestCase()
{
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
}

void TstSatDarumaVenda::cleanupTestCase()
{
    m_sat.reset();
}

// The order matters: the library files are put right first, then located, then scripted, and the
// call record is cleared last so that a test starts with an empty one.
void TstSatDarumaVenda::init()
{
    const QString pasta = m_sat->pasta();
    // Removes the standard library that semBiblioteca() may have left behind. The result is not
    // checked because the file is normally absent.
    QFile::remove(QDir(pasta).filePath(QFileInfo(arquivoBibliotecaSat("libsat")).fileName()));
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::daruma(), pasta, "libDarumaFramework"));
    QVERIFY(localizarBibliotecaSat());
    QCOMPARE(gSatAtivo, 1);
    // A closed coupon reads its key and date back from the framework, so both are scripted by
    // default. A test that calls definir() for other functions and compares the key has to keep
    // this in mind.
    QVERIFY(roteiro().definir({{"rInfoEstendida_SAT_Daruma",
                                QJsonObject{{"chave", kChave}, {"data", kData}}}}));
    roteiro().limpar();
    gHostName = QStringLiteral("caixa-1");
    gLojaConfig = 0;
    // Auditing is switched on for registroNaoGravado(), which looks for its entry in the auditoria
    // table.
    gAuditoria = true;
    QString erro;
    // The store is loaded for every test, not once. classificacao() deletes the classification of
    // price 5 and documentoItens() later counts on that item being taxed.
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    // The tests compare absolute counts, 0 or 1, so both tables must start empty.
    QVERIFY(m_sat->db().exec(QStringList{"delete from sat_venda", "delete from auditoria"}));
}

// Qt Test calls this after a failed test too, so a changed store setting or library choice does
// not reach the next one.
void TstSatDarumaVenda::cleanup()
{
    gLojaConfig = 0;
    gAuditoria = false;
    gSatAtivo = 0;
}

// Uses a fresh dialog for each sale, so no typed document is carried over. The dialog is never
// shown: the text goes straight into its field and the sale is called directly. In these tests the
// result is 1 for a coupon issued and recorded, and 0 otherwise.
int TstSatDarumaVenda::emitir(int idPedido, const QString &documento)
{
    EmitirNotaFiscal dialogo(nullptr);
    dialogo.findChild<QLineEdit *>(QStringLiteral("lineEdit_cpf"))->setText(documento);
    return dialogo.EmitirDarumaFramework(idPedido);
}

void TstSatDarumaVenda::vendaPassoAPasso_data()
{
    QTest::addColumn<int>("lojaConfig");
    QTest::addColumn<QString>("unitario");
    QTest::addColumn<QString>("leiDoImposto");
    // Dearest flavour plus the extra; the average of the flavours plus the extra.
    QTest::newRow("sabor mais caro") << 0 << "45.00" << "15.05";
    // With flavours at 30.00 and 40.00 and an extra of 5.00, the average gives 35.00 + 5.00 =
    // 40.00. At a rate of 33.45 % the approximate taxes are 13.38; for the dearest flavour, 45.00
    // gives 15.0525, sent as 15.05.
    QTest::newRow("média dos sabores") << int(LojaConfig::saborMedia) << "40.00" << "13.38";
}

// Every step in order with its texts; the closed coupon's row.
void TstSatDarumaVenda::vendaPassoAPasso()
{
    QFETCH(int, lojaConfig);
    QFETCH(QString, unitario);
    QFETCH(QString, leiDoImposto);
    gLojaConfig = lojaConfig;
    // The order's total stays 45.00 in both rows. The payment step takes this total, so it reads
    // 45.00 even where the averaged unit price is 40.00.
    const int id = PedidoCupom::inserirPedido(kPizza, "45.00");
    QVERIFY(id > 0);

    CapturaLog log;
    // The debug output of this category is enabled for the sale only, so that the log checks below
    // have step labels to examine.
    QLoggingCategory::setFilterRules(QStringLiteral("pdv.sat.debug=true"));
    ModalDriver driver;
    // The document is typed with its punctuation, and the opening call expects its digits alone.
    QCOMPARE(emitir(id, "123.456.789-09"), 1);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.registros().isEmpty());
    // Labels and codes only: not the customer's document.
    QVERIFY(log.registrou("encerrar"));
    QVERIFY(!log.mensagens().join('\n').contains("12345678909"));
    const Chamadas esperadas{
        {"aCFAbrir_SAT_Daruma", "12345678909", "", ""},
        {"regAlterarValor_SAT_Daruma", "EMIT\\CNPJ", "01222333000181"},
        {"regAlterarValor_SAT_Daruma", "EMIT\\IE", "111222333444"},
        {"regAlterarValor_SAT_Daruma", "EMIT\\indRatISSQN", "N"},
        {"regAlterarValor_SAT_Daruma", "EMIT\\cRegTribISSQN", "1"},
        {"regAlterarValor_SAT_Daruma", "PROD\\indRegra", "A"},
        {"aCFConfImposto_SAT_Daruma", "ICMS00", "0;00;18.0000;"},
        {"aCFConfImposto_SAT_Daruma", "PISALIQ", "01;;0.0165;"},
        {"aCFConfImposto_SAT_Daruma", "COFINSALIQ", "01;;0.0760;"},
        {"aCFVenderCompleto_SAT_Daruma", "18", "1", unitario, "D$", "0,00", "101", "21069090",
         "5102", "UN", "Calabresa", ""},
        {"aCFValorLeiImposto_SAT_Daruma", leiDoImposto},
        {"aCFTotalizar_SAT_Daruma", "D$", "0.00"},
        {"aCFEfetuarPagamento_SAT_Daruma", "Dinheiro", "45.00", ""},
        {"tCFEncerrar_SAT_Daruma", "0", "Obrigado. Volte Sempre!!!"},
        {"rInfoEstendida_SAT_Daruma", "4"},
        {"rInfoEstendida_SAT_Daruma", "3"}};
    // Comparing the whole list fixes the order as well as the texts: the issuer's values, then the
    // item's tax groups ahead of its sale, then total, payment and close. The key and date are
    // read only after the close. The order's three rows make a single sale call, with the extra
    // inside its unit price.
    QCOMPARE(roteiro().chamadas(), esperadas);
    QCOMPARE(m_sat->db().contar("sat_venda"), 1);
    // The columns are joined into one text so that a single comparison covers the row: order
    // number, key, date and status 1.
    QCOMPARE(m_sat->db().valor(QStringLiteral("select concat(pedido, ' ', nomearquivo, ' ', data,"
                                              " ' ', status) from sat_venda")).toString(),
             QStringLiteral("%1 %2 %3 1").arg(id).arg(kChave, kData));
}

// The last row uses a code without a message, which changes the number of boxes but not the
// cancellation.
void TstSatDarumaVenda::encerramentoRecusado_data()
{
    QTest::addColumn<int>("retorno");
    QTest::newRow("0") << 0;
    QTest::newRow("-6") << -6;
    QTest::newRow("sem texto") << -200;
}

// A close other than 1: the coupon is cancelled, nothing is recorded.
void TstSatDarumaVenda::encerramentoRecusado()
{
    QFETCH(int, retorno);
    // The cancellation is scripted to fail as well, so that its own box can be checked. With an
    // answer of 1 it would leave only the call record as evidence.
    QVERIFY(roteiro().definir({{"tCFEncerrar_SAT_Daruma", QJsonObject{{"retorno", retorno}}},
                               {"tCFeCancelar_SAT_Daruma", QJsonObject{{"retorno", -7}}}}));
    const int id = PedidoCupom::inserirPedido(kPizza, "45.00");
    const QString texto = textoRetornoDaruma(retorno);
    ModalDriver driver;
    // A box for the close is expected only if its code has a text. For -200 the single answer
    // queued below serves the cancellation's box; for a code with a text there are two boxes,
    // close first.
    if (!texto.isEmpty())
        driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QCOMPARE(emitir(id), 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QStringList titulos{"tCFeCancelar_SAT_Daruma"};
    QStringList textos{"Erro de comunicação com o SAT"};
    if (!texto.isEmpty()) {
        titulos.prepend("encerrar");
        textos.prepend(texto);
    }
    QCOMPARE(driver.titulos(), titulos);
    QCOMPARE(driver.textos(), textos);
    // The refused close must be followed at once by the cancellation, and nothing after it: the
    // key and date are not read for a coupon that was not issued.
    QCOMPARE(roteiro().funcoes().mid(roteiro().funcoes().size() - 2),
             (QStringList{"tCFEncerrar_SAT_Daruma", "tCFeCancelar_SAT_Daruma"}));
    QCOMPARE(m_sat->db().contar("sat_venda"), 0);
}

// A step's code is shown under its label and the sale goes on to the close.
void TstSatDarumaVenda::semPapelContinua()
{
    // Only the sale step is given a code. The steps without an entry answer 1, so exactly one box
    // appears, titled with the step's label and not the function's name.
    QVERIFY(roteiro().definir({{"aCFVenderCompleto_SAT_Daruma", QJsonObject{{"retorno", -51}}}}));
    const int id = PedidoCupom::inserirPedido(kPizza, "45.00");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // The result is still 1 because the close decides it, not the earlier step.
    QCOMPARE(emitir(id), 1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"vendercompleto"});
    QCOMPARE(driver.textos(), QStringList{"Impressora sem papel "});
    QVERIFY(roteiro().funcoes().contains("tCFEncerrar_SAT_Daruma"));
    QCOMPARE(m_sat->db().contar("sat_venda"), 1);
}

// Only the standard library: every step answers -100000, which has no box.
void TstSatDarumaVenda::semBiblioteca()
{
    const QString pasta = m_sat->pasta();
    // The framework has to go before the lookup, since it would win over the standard library if
    // both were in the folder. init() brings it back for the next test.
    QVERIFY(QFile::remove(QDir(pasta).filePath(
        QFileInfo(arquivoBibliotecaSat("libDarumaFramework")).fileName())));
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), pasta, "libsat"));
    QVERIFY(localizarBibliotecaSat());
    // 2 marks the standard library, against 1 for the framework.
    QCOMPARE(gSatAtivo, 2);
    const int id = PedidoCupom::inserirPedido(kPizza, "45.00");
    ModalDriver driver;
    QCOMPARE(emitir(id), 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.registros().isEmpty());
    // No step falls back to the standard library's functions: neither library is called, the
    // result is 0 and no row is written.
    QVERIFY(roteiro().chamadas().isEmpty());
    QCOMPARE(m_sat->db().contar("sat_venda"), 0);
}

void TstSatDarumaVenda::chaveComoNomeDeArquivo_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("nome");
    QTest::newRow("chave real") << kChave << kChave;
    // Each character unfit for a file name becomes one underscore: two dots, a slash and a space
    // turn "../x y" into "___x_y". Letters and digits stay, so a real key is recorded unchanged.
    QTest::newRow("caminho") << "../x y" << "___x_y";
}

void TstSatDarumaVenda::chaveComoNomeDeArquivo()
{
    QFETCH(QString, chave);
    QFETCH(QString, nome);
    // Replaces the default script, because the key under test has to come from the framework
    // itself.
    QVERIFY(roteiro().definir({{"rInfoEstendida_SAT_Daruma",
                                QJsonObject{{"chave", chave}, {"data", kData}}}}));
    QCOMPARE(emitir(PedidoCupom::inserirPedido(kPizza, "45.00")), 1);
    QCOMPARE(m_sat->db().valor("select nomearquivo from sat_venda").toString(), nome);
}

// The device issued the coupon but its row cannot be written: said, audited,
// never cancelled.
void TstSatDarumaVenda::registroNaoGravado()
{
    const int id = PedidoCupom::inserirPedido(kPizza, "45.00");
    GatilhosFalha falha(m_sat->db());
    // A trigger makes the database refuse the insert, so the sale runs normally up to the close
    // and fails only when the row is written.
    QVERIFY(falha.criar("sat_venda", "before insert"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // The result is 0 although the coupon exists, so 0 alone does not mean that nothing was
    // issued. The message carries the key, which is then the user's only trace of the coupon on
    // screen.
    QCOMPARE(emitir(id), 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Cupom Fiscal"});
    QCOMPARE(driver.textos(), QStringList{"Cupom " + kChave
                                          + " emitido, mas não registrado! Avise o administrador."});
    QVERIFY(!roteiro().funcoes().contains("tCFeCancelar_SAT_Daruma"));
    // The final percent sign is the SQL wildcard; arg() replaces only %1. The audit entry
    // therefore has to contain the key, whatever follows the word "emitido".
    QCOMPARE(m_sat->db().contar("auditoria", QStringLiteral("descricao like 'Cupom %1 emitido%'")
                                                 .arg(kChave)),
             1);
}

// Card (mask 2) linked to SAT code "3" and operator "5"; cheque (4); several
// kinds (16) without a link.
void TstSatDarumaVenda::formasDePagamento()
{
    // The tables are emptied first so that the fixed ids cannot collide and no other link is
    // found. An order refers to a payment by its mask, and sat_modpag leads from the mode to the
    // SAT code. "Vários" is deliberately given no link.
    QVERIFY(m_sat->db().exec(QStringList{
        "delete from modo_pag", "delete from sat_codmodopag", "delete from sat_modpag",
        "delete from sat_cred_cartao", "delete from sat_cartoes",
        "insert into modo_pag (id_modopag, modo_pagamento, mask) values (1, 'Cartão', 2),"
        " (2, 'Cheque', 4), (3, 'Vários', 16)",
        "insert into sat_codmodopag (id_codmodopag, descricao, codigo) values"
        " (1, 'Cartão de Crédito', '3'), (2, 'Cheque', '02')",
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1), (2, 2)",
        "insert into sat_cred_cartao (id_satcred, descricao, codcred) values (1, 'Operadora', '5')",
        "insert into sat_cartoes (id_modopag, id_cred) values (1, 1)"}));
}

void TstSatDarumaVenda::pagamento_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QStringList>("chamada");
    // The fourth text is the SAT code "3" padded to three digits, not the operator "5". The cheque
    // has a code too, but its fourth text stays empty.
    QTest::newRow("cartão") << 2
                            << QStringList{"aCFEfetuarPagamento_SAT_Daruma", "Cartão de Crédito",
                                           "45.00", "003"};
    QTest::newRow("cheque") << 4
                            << QStringList{"aCFEfetuarPagamento_SAT_Daruma", "Cheque", "45.00", ""};
    // A mode without a link is sent as "Dinheiro" with no code.
    QTest::newRow("várias formas") << 16
                                   << QStringList{"aCFEfetuarPagamento_SAT_Daruma", "Dinheiro",
                                                  "45.00", ""};
}

void TstSatDarumaVenda::pagamento()
{
    QFETCH(int, modo);
    QFETCH(QStringList, chamada);
    formasDePagamento();
    const int id = PedidoCupom::inserirPedido(kPizza, "45.00");
    // Mode and discount are set after the order is inserted. The discount of 1.5 must appear in
    // the totalizing step as "1.50", while the payment remains the order's 45.00.
    QVERIFY(m_sat->db().exec(QStringLiteral("update pedido set pagamento=%1, desconto=1.5 where "
                                            "id_pedido=%2")
                                 .arg(modo)
                                 .arg(id)));
    QCOMPARE(emitir(id), 1);
    const Chamadas todas = roteiro().chamadas();
    // The list must hold exactly this one call, so a payment sent twice or split would fail.
    QCOMPARE(de(todas, "aCFEfetuarPagamento_SAT_Daruma"), Chamadas{chamada});
    QCOMPARE(de(todas, "aCFTotalizar_SAT_Daruma"),
             (Chamadas{{"aCFTotalizar_SAT_Daruma", "D$", "1.50"}}));
}

void TstSatDarumaVenda::classificacao_data()
{
    QTest::addColumn<QString>("sql");    // the classification of price 5 (code 105)
    QTest::addColumn<Chamadas>("impostos");
    QTest::addColumn<QStringList>("venda");   // texts 1, 7 and 8 of the sale
    QTest::addColumn<QString>("lei");

    // NCM typed with dots (its IBPT row too): the sale gets its digits.
    const QString base = "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, "
                         "cst_pis, perc_pis, valiq_pis, cst_cofins, perc_cofins, valiq_cofins, "
                         "ncm, cfop) values (5, 0, %1, '2106.90.90', '102')";
    const QString conf = "aCFConfImposto_SAT_Daruma";
    // The nine values fill the columns from cst_icms to valiq_cofins. Here CST 0 at 18 % and CSOSN
    // 102 each produce a group, ICMS first, while the zeros for PIS and COFINS produce none. The
    // CFOP 102 is padded to "0102", and 13.45 + 18 + 2 = 33.45 % of 12.00 is 4.014, sent as
    // "4.01".
    QTest::newRow("ICMS 00 e CSOSN 102")
        << base.arg("0, 18, 102, 0, 0, 0, 0, 0, 0")
        << Chamadas{{conf, "ICMS00", "0;00;18.0000;"}, {conf, "ICMSSN102", "0;102;"}}
        << QStringList{"18", "21069090", "0102"} << "4.01";
    // CST 60 travels under the ICMS40 label, keeping its own number in the text. CSOSN 900 also
    // carries the rate, which CSOSN 102 does not.
    QTest::newRow("ICMS 60 e CSOSN 900")
        << base.arg("60, 12, 900, 0, 0, 0, 0, 0, 0")
        << Chamadas{{conf, "ICMS40", "0;60;"}, {conf, "ICMSSN900", "0;900;12.0000;"}}
        << QStringList{"12", "21069090", "0102"} << "4.01";
    // -9999 in the CST or CSOSN column means no such group is sent. CST 3 is taxed by quantity, so
    // its text holds the 2.0000 units sold and the value per unit instead of a percentage.
    QTest::newRow("PIS e COFINS por quantidade")
        << base.arg("-9999, 0, -9999, 3, 0, 0.1, 3, 0, 0.25")
        << Chamadas{{conf, "PISQTDE", "03;2.0000;0.1000;"},
                    {conf, "COFINSQTDE", "03;2.0000;0.2500;"}}
        << QStringList{"0", "21069090", "0102"} << "4.01";
    // CST 50 is stored with a rate but belongs to no group that is sent, so the expected list is
    // empty and the item is sold all the same.
    QTest::newRow("PIS 50 e COFINS 0 sem grupo")
        << base.arg("-9999, 0, -9999, 50, 0.0165, 0, 0, 0, 0") << Chamadas{}
        << QStringList{"0", "21069090", "0102"} << "4.01";
    // 9999 selects the substitution groups. The two texts differ at the start: the PIS one leaves
    // its first field empty, while the COFINS one repeats 9999.
    QTest::newRow("substituição tributária")
        << base.arg("-9999, 0, -9999, 9999, 0.0165, 0, 9999, 0.076, 0")
        << Chamadas{{conf, "PISST", ";;0.0165;2.0000;0.0000;"},
                    {conf, "COFINSST", "9999;;0.0760;2.0000;0.0000;"}}
        << QStringList{"0", "21069090", "0102"} << "4.01";
    // 99 sends the rate, the quantity and the value per unit together; 49 sends its code alone.
    QTest::newRow("outras, NT e SN")
        << base.arg("-9999, 0, -9999, 99, 0.0165, 0.1, 49, 0, 0")
        << Chamadas{{conf, "PISOUTR", "99;;0.0165;2.0000;0.1000;"}, {conf, "COFINSSN", "49;"}}
        << QStringList{"0", "21069090", "0102"} << "4.01";
    // No row: empty values, ICMS00 with CST 00, no approximate taxes.
    QTest::newRow("sem classificação") << QString() << Chamadas{{conf, "ICMS00", "0;00;0.0000;"}}
                                       << QStringList{"", "", "0000"} << "0.00";
}

// The line's tax groups and sale texts from its classification (two cans of
// 6.00: approximate taxes 12.00 x 33.45 %).
void TstSatDarumaVenda::classificacao()
{
    QFETCH(QString, sql);
    QFETCH(Chamadas, impostos);
    QFETCH(QStringList, venda);
    QFETCH(QString, lei);
    // The store may already classify price 5, and the row under test has to be the only one. For
    // the case without SQL this deletion is the whole setup.
    QVERIFY(m_sat->db().exec("delete from sat_item where id_preco=5"));
    if (!sql.isEmpty())
        QVERIFY(m_sat->db().exec(QStringList{
            sql, "insert into sat_ncm (codigo, descricao, nacionalfederal, estadual, municipal)"
                 " values ('2106.90.90', 'com pontos', 13.45, 18, 2)"}));
    const int id = PedidoCupom::inserirPedido({{5, 10, "2", "6.00", 1}}, "12.00");
    ModalDriver driver;
    QCOMPARE(emitir(id), 1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    const Chamadas todas = roteiro().chamadas();
    QCOMPARE(de(todas, "aCFConfImposto_SAT_Daruma"), impostos);
    const QStringList v = de(todas, "aCFVenderCompleto_SAT_Daruma").value(0);
    // Entry 0 of a record is the function's name, so text 1 of the sale is value(1). Rate, NCM and
    // CFOP come from the data row; quantity, price and unit are the same in every case.
    QCOMPARE((QStringList{v.value(1), v.value(2), v.value(3), v.value(7), v.value(8), v.value(9)}),
             (QStringList{venda.value(0), "2", "6.00", venda.value(1), venda.value(2), "UN"}));
    QCOMPARE(de(todas, "aCFValorLeiImposto_SAT_Daruma"),
             (Chamadas{{"aCFValorLeiImposto_SAT_Daruma", lei}}));
}

// Each line from its own rows: a first line at time 0 is sold, extras count
// once in their line only, a later line's dearest flavour is its own.
void TstSatDarumaVenda::linhasDoPedido()
{
    // Rows with the same time form one sold line. Time 100 gives 40.00 + 5.00 = 45.00, although
    // the extra's quantity is 2; time 200 gives 25.00, without the extra or the 40.00 from the
    // line before. With the two single items of 6.00 the order adds up to 82.00.
    const int id = PedidoCupom::inserirPedido(
        {{5, 0, "1", "6.00", 1},
         {1, 100, "1", "30.00", 2}, {2, 100, "1", "40.00", 2}, {4, 100, "2", "5.00", 1},
         {1, 200, "1", "20.00", 2}, {3, 200, "1", "25.00", 2},
         {5, 300, "1", "6.00", 1}},
        "82.00");
    QCOMPARE(emitir(id), 1);
    QStringList unitarios;
    // Item code and unit price are enough to identify each line. A pizza keeps the code of its
    // first flavour, 101, even when the price comes from the second.
    for (const QStringList &c : de(roteiro().chamadas(), "aCFVenderCompleto_SAT_Daruma"))
        unitarios << c.value(6) + ":" + c.value(3);
    QCOMPARE(unitarios, (QStringList{"105:6.00", "101:45.00", "101:25.00", "105:6.00"}));
}

// The items document handed to the framework: dest, prod and imposto per
// line, total with the discount, pgto with the operator; its return code
// under its label.
void TstSatDarumaVenda::documentoItens()
{
    formasDePagamento();
    // The pizza at 45.00 and two cans at 6.00 make 57.00; less the discount of 2.50 set below, the
    // order's total is 54.50.
    const int id = PedidoCupom::inserirPedido(kPizza + QList<Linha>{{5, 200, "2", "6.00", 1}},
                                              "54.50");
    QVERIFY(m_sat->db().exec(QStringLiteral("update pedido set pagamento=2, desconto=2.5 where "
                                            "id_pedido=%1")
                                 .arg(id)));
    QVERIFY(roteiro().definir({{"tCFeEnviar_SAT_Daruma", QJsonObject{{"retorno", -7}}}}));
    EmitirNotaFiscal dialogo(nullptr);
    // Ten digits are typed, and the document must hold them padded with a leading zero to eleven.
    dialogo.findChild<QLineEdit *>(QStringLiteral("lineEdit_cpf"))->setText("1234567890");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QCOMPARE(dialogo.EnviarXmlItensDaruma(id), 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"tCFeEnviar_SAT_Daruma"});
    QCOMPARE(driver.textos(), QStringList{"Erro de comunicação com o SAT"});

    const Chamadas chamadas = roteiro().chamadas();
    // The whole order goes in this one call; none of the step-by-step functions is used.
    QCOMPARE(chamadas.size(), 1);
    QCOMPARE(chamadas.at(0).value(0), QString("tCFeEnviar_SAT_Daruma"));
    const QString texto = chamadas.at(0).value(1);
    QVERIFY(!texto.startsWith("<?xml"));
    QDomDocument doc;
    // The text is a run of sibling elements without a declaration. XML allows a single root, so it
    // is wrapped in one before parsing.
    QVERIFY2(doc.setContent("<r>" + texto + "</r>"), qPrintable(texto));
    QStringList topo;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        topo << e.tagName();
    // The order of the elements counts: each prod is followed directly by its own imposto, and the
    // pizza's three rows make one such pair.
    QCOMPARE(topo, (QStringList{"dest", "prod", "imposto", "prod", "imposto", "total", "pgto"}));
    const QDomElement r = doc.documentElement();
    QCOMPARE(r.firstChildElement("dest").firstChildElement("CPF").text(), QString("01234567890"));
    const QDomElement prod = r.firstChildElement("prod");
    QCOMPARE(prod.firstChildElement("cProd").text(), QString("101"));
    QCOMPARE(prod.firstChildElement("xProd").text(), QString("Calabresa"));
    QCOMPARE(prod.firstChildElement("CFOP").text(), QString("5102"));
    QCOMPARE(prod.firstChildElement("uCom").text(), QString("un"));
    QCOMPARE(prod.firstChildElement("qCom").text(), QString("1.0000"));
    QCOMPARE(prod.firstChildElement("vUnCom").text(), QString("45.00"));
    // This document leaves the NCM out, although the step-by-step sale sends it.
    QVERIFY(prod.firstChildElement("NCM").isNull());
    const QDomElement imposto = r.firstChildElement("imposto");
    QCOMPARE(imposto.firstChildElement("vItem12741").text(), QString("15.05"));
    const QDomElement icms00 = imposto.firstChildElement("ICMS").firstChildElement("ICMS00");
    // CST 0 is written with two digits and the rate with four decimals.
    QCOMPARE(icms00.firstChildElement("CST").text(), QString("00"));
    QCOMPARE(icms00.firstChildElement("pICMS").text(), QString("18.0000"));
    const QDomElement pis = imposto.firstChildElement("PIS").firstChildElement("PISAliq");
    QCOMPARE(pis.firstChildElement("vBC").text(), QString("30.00"));
    QCOMPARE(pis.firstChildElement("pPIS").text(), QString("0.0165"));
    QCOMPARE(imposto.firstChildElement("COFINS").firstChildElement("COFINSAliq")
                 .firstChildElement("pCOFINS").text(),
             QString("0.0760"));
    QCOMPARE(r.lastChildElement("prod").firstChildElement("qCom").text(), QString("2.0000"));
    // 15.05 + 12.00 x 33.45 % = 15.05 + 4.01
    const QDomElement total = r.firstChildElement("total");
    QCOMPARE(total.firstChildElement("DescAcrEntr").text(), QString("2.50"));
    QCOMPARE(total.firstChildElement("vCFeLei12741").text(), QString("19.06"));
    const QDomElement mp = r.firstChildElement("pgto").firstChildElement("MP");
    // Here the two card codes are separate: the SAT code "3" becomes "03" and the operator "5"
    // becomes "005". In the step-by-step payment the fourth text is built from the SAT code.
    QCOMPARE(mp.firstChildElement("cMP").text(), QString("03"));
    QCOMPARE(mp.firstChildElement("vMP").text(), QString("54.50"));
    QCOMPARE(mp.firstChildElement("cAdmC").text(), QString("005"));
}

// No lines, no discount, no operator: dest, total and pgto only.
void TstSatDarumaVenda::documentoSemLinhas()
{
    const int id = PedidoCupom::inserirPedido({}, "0");
    EmitirNotaFiscal dialogo(nullptr);
    QCOMPARE(dialogo.EnviarXmlItensDaruma(id), 0);
    // If no call had been made, value() would give an empty text and the element comparison below
    // would fail, with no out-of-range access.
    const QString texto = roteiro().chamadas().value(0).value(1);
    QDomDocument doc;
    QVERIFY2(doc.setContent("<r>" + texto + "</r>"), qPrintable(texto));
    const QDomElement r = doc.documentElement();
    QStringList topo;
    for (QDomElement e = r.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        topo << e.tagName();
    QCOMPARE(topo, (QStringList{"dest", "total", "pgto"}));
    // With no document typed, dest is still sent, but empty.
    QVERIFY(!r.firstChildElement("dest").hasChildNodes());
    // A discount of zero leaves its element out, whereas the approximate taxes are written even
    // when they are 0.00.
    QVERIFY(r.firstChildElement("total").firstChildElement("DescAcrEntr").isNull());
    QCOMPARE(r.firstChildElement("total").firstChildElement("vCFeLei12741").text(), QString("0.00"));
    QVERIFY(r.firstChildElement("pgto").firstChildElement("MP").firstChildElement("cAdmC").isNull());
}

// The dialogs under test are widgets, so main() has to come with an application object, which this
// macro creates.
QTEST_MAIN(TstSatDarumaVenda)
#include "tst_satdarumavenda.moc"
