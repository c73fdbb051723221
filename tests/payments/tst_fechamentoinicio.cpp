#include "core/globais.h"
#include "core/relogio.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {
const QString kHost = QStringLiteral("CAIXA1");

QStringList itens(QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

bool visivel(QWidget *tela, const char *nome)
{
    return !filho<QWidget>(tela, nome)->isHidden();
}

bool ativo(QWidget *tela, const char *nome)
{
    return filho<QWidget>(tela, nome)->isEnabled();
}
} // namespace

class TstFechamentoInicio : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void papeis_data();
    void papeis();
    void tipoDeLoja_data();
    void tipoDeLoja();
    void semTaxaServicoEscondeCaixa();

    void mesa_data();
    void mesa();
    void mesaDispensas();
    void mesaIsentaNoBanco();
    void mesaCashback();

    void parcelaAtraso_data();
    void parcelaAtraso();
    void variasParcelas_data();
    void variasParcelas();
    void contasEmAberto();
    void vendaConsignada_data();
    void vendaConsignada();
    void vendaComVoucher();
    void vendaPrimeiraCompra_data();
    void vendaPrimeiraCompra();
    void consignadoAlimentacao();
    void impressoraGravadaNaHora();

private:
    // A table with its open order; returns the tables-list row for the dialog.
    QVariantList mesaAberta(int numMesa, int pessoas, double total, double desconto, double voucher,
                            int taxaServicoMesa = 0);
    int novoPedido(const QString &colunas = QString(), const QString &valores = QString());
};

void TstFechamentoInicio::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 5, 20), QTime(15, 0)), false, &erro),
             qPrintable(erro));
}

void TstFechamentoInicio::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    gConsignacao = false;
}

int TstFechamentoInicio::novoPedido(const QString &colunas, const QString &valores)
{
    const QString sql =
        colunas.isEmpty() ? QStringLiteral("insert into pedido (status) values (1)")
                          : QStringLiteral("insert into pedido (%1) values (%2)").arg(colunas, valores);
    if (!m_db->exec(sql))
        return 0;
    return m_db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
}

QVariantList TstFechamentoInicio::mesaAberta(int numMesa, int pessoas, double total,
                                             double desconto, double voucher, int taxaServicoMesa)
{
    m_db->exec(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas, taxaservico)"
                              " values (%1, 1, %2, %3)")
                   .arg(numMesa)
                   .arg(pessoas)
                   .arg(taxaServicoMesa));
    const int idMesa = m_db->valor(QStringLiteral("select max(id_mesa) from mesa")).toInt();
    const int idPedido = novoPedido(QStringLiteral("id_mesa, total, status"),
                                    QStringLiteral("%1, %2, 1").arg(idMesa).arg(total));
    return {idMesa, numMesa, 0, pessoas, idPedido, total, desconto, QStringLiteral(""), 0, voucher};
}

// ---- construction ---------------------------------------------------------

void TstFechamentoInicio::papeis_data()
{
    QTest::addColumn<int>("papel");
    QTest::addColumn<bool>("fechar");
    QTest::addColumn<bool>("impressoras");
    QTest::addColumn<bool>("formaPagto");
    QTest::newRow("caixa") << 4 << true << false << true;
    QTest::newRow("admin e caixa") << 5 << false << true << true;
    QTest::newRow("garçom") << 64 << false << false << false;
}

void TstFechamentoInicio::papeis()
{
    QFETCH(int, papel);
    QFETCH(bool, fechar);
    QFETCH(bool, impressoras);
    QFETCH(bool, formaPagto);
    gTipoUsuario = papel;
    FechamentoTeste d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Pagamento de Conta"));
    QCOMPARE(ativo(&d, "pushButton_fecharconta"), fechar);
    QCOMPARE(ativo(&d, "comboBox_impressoras"), impressoras);
    QCOMPARE(ativo(&d, "comboBox_modopagamento"), formaPagto);
    QCOMPARE(ativo(&d, "pushButton_desconto"), formaPagto);
    QCOMPARE(itens(filho<QComboBox>(&d, "comboBox_modopagamento")),
             (QStringList{"Formas de Pagamento", "Dinheiro", "Cartão", "Cheque", "Consignação",
                          "Carnê", "Vários "}));
    QCOMPARE(filho<QComboBox>(&d, "comboBox_modopagamento")->itemData(6).toInt(), 16);
    QCOMPARE(filho<QComboBox>(&d, "comboBox_impressoras")->currentText(),
             QStringLiteral("Epson:CAIXA1"));
    QVERIFY(!ativo(&d, "checkBox_imprimircupom"));
    QVERIFY(!ativo(&d, "checkBox_couvert"));
    QVERIFY(!ativo(&d, "pushButton_imprimirrecibo"));
}

void TstFechamentoInicio::tipoDeLoja_data()
{
    QTest::addColumn<int>("loja");
    QTest::newRow("alimentação") << 0;
    QTest::newRow("varejo") << 1;
}

void TstFechamentoInicio::tipoDeLoja()
{
    QFETCH(int, loja);
    gTipoLoja = loja;
    QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (13, '6')")));
    FechamentoTeste d;
    const bool varejo = loja == 1;
    for (const char *nome : {"spinBox_parcelas", "pushButton_entrada", "label_calcParcelas",
                             "radioButton_comEntrada", "radioButton_semEntrada"})
        QVERIFY2(visivel(&d, nome) == varejo, nome);
    QCOMPARE(visivel(&d, "pushButton_aberto"), !varejo);
    QCOMPARE(visivel(&d, "label_valorparcela"), varejo);
    if (varejo) {
        QCOMPARE(filho<QSpinBox>(&d, "spinBox_parcelas")->maximum(), 6);
        QCOMPARE(filho<QPushButton>(&d, "pushButton_dataParcela")->text(),
                 QStringLiteral("20/05/2026"));
    } else {
        QVERIFY(!visivel(&d, "pushButton_dataParcela"));
    }
}

void TstFechamentoInicio::semTaxaServicoEscondeCaixa()
{
    QVERIFY(m_db->exec(QStringLiteral("update loja set taxa_servico=0")));
    FechamentoTeste d;
    QVERIFY(!visivel(&d, "checkBox_taxaServico"));
    ModalDriver driver;
    QScopedPointer<QSqlQueryModel> mesas(modeloFixo({mesaAberta(3, 2, 100, 0, 0)}));
    d.IniciarTela(0, mesas.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    QCOMPARE(textoDe(&d, "label_servico"), QStringLiteral("0.00"));
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("100.00"));
}

// ---- kind 0 -----------------------------------------------------------------

void TstFechamentoInicio::mesa_data()
{
    QTest::addColumn<int>("pessoas");
    QTest::addColumn<double>("desconto");
    QTest::addColumn<double>("voucher");
    QTest::addColumn<double>("pago");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("rotuloPessoas");
    QTest::addColumn<QString>("porPessoa");
    QTest::newRow("duas pessoas") << 2 << 0.0 << 0.0 << 0.0 << "110.00" << "2 pessoas" << "55.00";
    QTest::newRow("pago antes") << 2 << 0.0 << 0.0 << 30.0 << "80.00" << "2 pessoas" << "40.00";
    QTest::newRow("uma pessoa") << 1 << 0.0 << 0.0 << 0.0 << "110.00" << "1 pessoa" << "110.00";
    QTest::newRow("ninguém") << 0 << 0.0 << 0.0 << 0.0 << "110.00" << "0 pessoa" << "110.00";
    // Column 6 holds the discount with the voucher: 150 - 150 leaves no
    // discount. The voucher comes off up to the items; the service stays.
    QTest::newRow("voucher maior que o resto")
        << 2 << 150.0 << 150.0 << 0.0 << "10.00" << "2 pessoas" << "5.00";
    // The discount takes the items only: the bill is its 10.00 of service,
    // which the 30.00 paid before covers.
    QTest::newRow("desconto maior que os itens, pago antes")
        << 2 << 130.0 << 0.0 << 30.0 << "0.00" << "2 pessoas" << "0.00";
}

void TstFechamentoInicio::mesa()
{
    QFETCH(int, pessoas);
    QFETCH(double, desconto);
    QFETCH(double, voucher);
    QFETCH(double, pago);
    QFETCH(QString, total);
    QFETCH(QString, rotuloPessoas);
    QFETCH(QString, porPessoa);

    const QVariantList linha = mesaAberta(7, pessoas, 100, desconto, voucher);
    if (pago > 0)
        QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto)"
                                          " values (%1, %2, 1)").arg(linha.at(4).toInt()).arg(pago)));
    QScopedPointer<QSqlQueryModel> mesas(modeloFixo({linha}));
    FechamentoTeste d;
    d.IniciarTela(0, mesas.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    QCOMPARE(textoDe(&d, "label_nummesa"), QStringLiteral("7"));
    QCOMPARE(textoDe(&d, "label_servico"), QStringLiteral("10.00"));
    QCOMPARE(textoDe(&d, "label_total"), total);
    QCOMPARE(textoDe(&d, "label_pessoas"), rotuloPessoas);
    QCOMPARE(textoDe(&d, "label_valorpessoa"), porPessoa);
    QCOMPARE(textoDe(&d, "label_valAntecip"), QString::number(pago, 'f', 2));
    QVERIFY(visivel(&d, "pushButton_pagtoParcial"));
    QVERIFY(ativo(&d, "pushButton_imprimirrecibo"));
    QVERIFY(filho<QRadioButton>(&d, "radioButton_comEntrada")->isChecked());
    QVERIFY(!textoDe(&d, "label_total").startsWith(QLatin1Char('-')));
    // The single payment the closing will record.
    QCOMPARE(d.getFormaPagtoValor().size(), 1);
    QCOMPARE(QString::number(d.getFormaPagtoValor().at(0).toDouble(), 'f', 2), total);
}

void TstFechamentoInicio::mesaDispensas()
{
    gCouvertLigado = true;
    gValorCouvert = 5;
    QScopedPointer<QSqlQueryModel> mesas(modeloFixo({mesaAberta(2, 3, 100, 0, 0)}));
    FechamentoTeste d;
    d.show();
    d.IniciarTela(0, mesas.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    QCOMPARE(textoDe(&d, "label_couvert"), QStringLiteral("15.00"));
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("125.00"));
    auto *taxa = filho<QCheckBox>(&d, "checkBox_taxaServico");
    auto *couvert = filho<QCheckBox>(&d, "checkBox_couvert");
    QVERIFY(couvert->isEnabled());
    QTest::mouseClick(taxa, Qt::LeftButton);
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("115.00"));
    QTest::mouseClick(couvert, Qt::LeftButton);
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("100.00"));
    QTest::mouseClick(couvert, Qt::LeftButton);
    QTest::mouseClick(taxa, Qt::LeftButton);
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("125.00"));
}

void TstFechamentoInicio::mesaIsentaNoBanco()
{
    QScopedPointer<QSqlQueryModel> mesas(modeloFixo({mesaAberta(4, 2, 100, 0, 0, 1)}));
    FechamentoTeste d;
    d.IniciarTela(0, mesas.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    auto *taxa = filho<QCheckBox>(&d, "checkBox_taxaServico");
    QVERIFY(taxa->isChecked());
    QVERIFY(!taxa->isEnabled());
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("100.00"));
}

void TstFechamentoInicio::mesaCashback()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into config (tag, valor) values (73, '1'), (74, '30'), (75, '10')")));
    const QVariantList linha = mesaAberta(5, 2, 100, 0, 0);
    const int pedido = linha.at(4).toInt();
    const qint64 agora = Relogio::agoraSegundos();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente) values"
                       " ('%1', %2, 1), ('%1', %2, 2), ('OUTRO', %2, 1)").arg(kHost).arg(pedido),
        QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso)"
                       " values (1, 90, 4.00, %1, 0), (2, 91, 2.50, %1, 0),"
                       " (2, 92, 7.00, %2, 0)").arg(agora - 86400).arg(agora - 40 * 86400)}));
    QScopedPointer<QSqlQueryModel> mesas(modeloFixo({linha}));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    FechamentoTeste d;
    d.IniciarTela(0, mesas.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"CashBack"});
    QCOMPARE(driver.textos(), QStringList{"CashBack no valor de R$6.50"});
    QCOMPARE(d.getDesconto(), 6.5);
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("103.50"));
}

// ---- instalments ------------------------------------------------------------

void TstFechamentoInicio::parcelaAtraso_data()
{
    QTest::addColumn<int>("dias");   // due this many days ago
    QTest::addColumn<QString>("atraso");
    QTest::addColumn<bool>("multa");
    QTest::newRow("em atraso") << 5 << "5" << true;
    QTest::newRow("em dia") << -3 << "0" << false;
}

void TstFechamentoInicio::parcelaAtraso()
{
    QFETCH(int, dias);
    QFETCH(QString, atraso);
    QFETCH(bool, multa);
    const qint64 vencimento = Relogio::agora().addDays(-dias).toSecsSinceEpoch();
    QScopedPointer<QSqlQueryModel> parcelas(
        modeloFixo({{vencimento, 2, 0, 321, 0, 50.0, 77}}));
    FechamentoTeste d;
    d.IniciarTela(0, parcelas.data(), TipoFechamento::Parcela, 0, 0, QString(), false);
    QCOMPARE(textoDe(&d, "label_titulo"), QStringLiteral("Pagamento Parcela - Pedido:"));
    QCOMPARE(textoDe(&d, "label_nummesa"), QStringLiteral("321"));
    QCOMPARE(textoDe(&d, "label_numatraso"), atraso);
    QCOMPARE(ativo(&d, "pushButton_desconto"), multa);
    QCOMPARE(filho<QPushButton>(&d, "pushButton_desconto")->text(), QStringLiteral("Multa %"));
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("50.00"));
    QCOMPARE(textoDe(&d, "label_valorpessoa"), QStringLiteral("2"));
    QVERIFY(!ativo(&d, "lineEdit_cpf"));
}

void TstFechamentoInicio::variasParcelas_data()
{
    QTest::addColumn<QList<int>>("dias");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("atraso");
    QTest::newRow("misturadas") << QList<int>{10, 3, -2} << true << "10";
    QTest::newRow("todas atrasadas") << QList<int>{10, 3, 1} << false << "10";
    QTest::newRow("nenhuma atrasada") << QList<int>{-1, -5} << false << "0";
}

void TstFechamentoInicio::variasParcelas()
{
    QFETCH(QList<int>, dias);
    QFETCH(bool, erro);
    QFETCH(QString, atraso);
    QList<QVariantList> linhas;
    for (int i = 0; i < dias.size(); ++i)
        linhas << QVariantList{Relogio::agora().addDays(-dias.at(i)).toSecsSinceEpoch(), i + 1, 0,
                               400, 0, 25.0, 80 + i};
    QScopedPointer<QSqlQueryModel> parcelas(modeloFixo(linhas));
    QModelIndexList indices;
    for (int i = 0; i < dias.size(); ++i)
        indices << parcelas->index(i, 0);
    ModalDriver driver;
    if (erro)
        driver.responder(QMessageBox::Ok);
    FechamentoTeste d;
    d.IniciarPagtoParcelas(indices, parcelas.data(), TipoFechamento::Parcelas);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (erro) {
        QCOMPARE(driver.titulos(), QStringList{"Pagto em Crediário"});
        QCOMPARE(driver.textos(),
                 QStringList{"ERRO!!! 2 de 3 parcela(s) selecionada(s) em atraso!"});
    }
    const bool atrasadas = atraso != QLatin1String("0");
    QCOMPARE(ativo(&d, "pushButton_fecharconta"), !erro);
    QCOMPARE(ativo(&d, "pushButton_desconto"), !erro && atrasadas);
    QCOMPARE(textoDe(&d, "label_numatraso"), atraso);
    QCOMPARE(textoDe(&d, "label_nummesa"), QStringLiteral("Várias parcelas"));
    QCOMPARE(textoDe(&d, "label_total"), QString::number(25.0 * dias.size(), 'f', 2));
}

// ---- open accounts and sales --------------------------------------------------

void TstFechamentoInicio::contasEmAberto()
{
    // Order 10 twice in a row counts once; selected again later it counts again.
    QScopedPointer<QSqlQueryModel> contas(modeloFixo({
        {10, 100.0, 0, 0, 0, 0, 20.0, 5.0, 10.0, 8.0, 7.0},
        {10, 100.0, 0, 0, 0, 0, 20.0, 5.0, 10.0, 8.0, 7.0},
        {11, 50.0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0},
    }));
    QModelIndexList indices{contas->index(0, 0), contas->index(0, 3), contas->index(1, 1),
                            contas->index(2, 0), contas->index(0, 2)};
    FechamentoTeste d;
    d.IniciarPagtoContas(indices, contas.data());
    // 80 + 80 (again after order 11) + 50
    QCOMPARE(textoDe(&d, "label_valor"), QStringLiteral("210.00"));
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("210.00"));
    QCOMPARE(textoDe(&d, "label_titulo"), QStringLiteral("Pagamento Contas em Aberto:"));
    QVERIFY(!visivel(&d, "pushButton_aberto"));
    QVERIFY(!visivel(&d, "pushButton_pagtoParcial"));
}

void TstFechamentoInicio::vendaConsignada_data()
{
    QTest::addColumn<bool>("consignacao");
    QTest::addColumn<QStringList>("formas");
    QTest::newRow("desligada") << false << QStringList();
    QTest::newRow("ligada") << true << QStringList{"Consignação"};
}

void TstFechamentoInicio::vendaConsignada()
{
    QFETCH(bool, consignacao);
    QFETCH(QStringList, formas);
    gConsignacao = consignacao;
    QScopedPointer<QSqlQueryModel> vazio(new QSqlQueryModel);
    FechamentoTeste d;
    d.IniciarTela(0, vazio.data(), TipoFechamento::VendaConsignado, 90, 1, QString(), false);
    QCOMPARE(itens(filho<QComboBox>(&d, "comboBox_modopagamento")), formas);
    QCOMPARE(d.getModoPagto(), consignacao ? 8 : 0);
    QVERIFY(!ativo(&d, "pushButton_desconto"));
}

void TstFechamentoInicio::vendaComVoucher()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into voucher (idCliente, data, uso, valor, usuario) values"
        " (1, '01/05/26 10:00', '', 15.00, 1), (1, '02/05/26 10:00', '', 40.00, 1)")));
    QScopedPointer<QSqlQueryModel> vazio(new QSqlQueryModel);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    FechamentoTeste d;
    d.IniciarTela(0, vazio.data(), TipoFechamento::Venda, 100, 1, QStringLiteral(" 123 "), true);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Voucher"});
    QCOMPARE(driver.textos(), QStringList{"Vc tem um voucher de R$15.00"});
    QVERIFY(!ativo(&d, "pushButton_voucher"));
    QCOMPARE(d.getVoucher(), 15.0);
    QCOMPARE(d.getValorEntrada(), 85.0);
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("85.00"));
    QCOMPARE(d.getCpf(), QStringLiteral("123"));
    QVERIFY(d.getImprimirCupom());
    QCOMPARE(textoDe(&d, "label_titulo"), QStringLiteral("Fechamento Pedido"));
}

void TstFechamentoInicio::vendaPrimeiraCompra_data()
{
    QTest::addColumn<bool>("jaComprou");
    QTest::addColumn<double>("desconto");
    QTest::newRow("primeira compra") << false << 10.0;
    QTest::newRow("já comprou") << true << 0.0;
}

void TstFechamentoInicio::vendaPrimeiraCompra()
{
    QFETCH(bool, jaComprou);
    QFETCH(double, desconto);
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom, validade)"
        " values ('BEMVINDO', 1, 127, 3, 10, 100, %1)").arg(Relogio::agoraSegundos() + 86400)));
    if (jaComprou)
        QVERIFY(novoPedido(QStringLiteral("id_cliente, status"), QStringLiteral("2, 16")) > 0);
    QScopedPointer<QSqlQueryModel> vazio(new QSqlQueryModel);
    FechamentoTeste d;
    d.IniciarTela(0, vazio.data(), TipoFechamento::Venda, 100, 2, QString(), false);
    QCOMPARE(d.getDesconto(), desconto);
    QCOMPARE(d.getValorEntrada(), 100 - desconto);
}

void TstFechamentoInicio::consignadoAlimentacao()
{
    const QDateTime pedidoEm = Relogio::agora().addDays(-20);
    QScopedPointer<QSqlQueryModel> consignados(
        modeloFixo({{555, pedidoEm.toSecsSinceEpoch(), 0, 120.0, 0.0, 1}}));
    FechamentoTeste d;
    d.IniciarTela(0, consignados.data(), TipoFechamento::Consignado, 0, 0, QString(), false);
    QVERIFY(filho<QRadioButton>(&d, "radioButton_comEntrada")->isChecked());
    QVERIFY(d.getComEntrada());
    QCOMPARE(textoDe(&d, "label_titulo"), QStringLiteral("Fechamento Venda:"));
    QCOMPARE(d.getValorEntrada(), 120.0);
    QCOMPARE(d.getFormaPagtoValor(), (QVariantList{QVariant(120.0)}));
    QCOMPARE(d.getFormaPagtoData(), (QVariantList{QVariant(Relogio::agoraSegundos())}));
}

void TstFechamentoInicio::impressoraGravadaNaHora()
{
    gTipoUsuario = 1;
    QVERIFY(m_db->exec(QStringLiteral("insert into impressoras (id_impressora, nome_sistema,"
                                      " printer_name, hostname) values (2, 'BEMA', 'Bema', 'CAIXA2')")));
    FechamentoTeste d;
    auto *combo = filho<QComboBox>(&d, "comboBox_impressoras");
    const int i = combo->findText(QStringLiteral("Bema:CAIXA2"));
    QVERIFY(i > 0);
    combo->setCurrentIndex(i);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->currentText()));
    QCOMPARE(m_db->valor(QStringLiteral("select id_impressora from lugar_prt where cod_botao=8"
                                        " and hostname='%1'").arg(kHost)).toInt(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("Bema:CAIXA2"));
}

QTEST_MAIN(TstFechamentoInicio)
#include "tst_fechamentoinicio.moc"
