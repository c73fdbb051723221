#include "core/globais.h"
#include "core/relogio.h"
#include "payments/dividirpagamento.h"
#include "payments/escolhebandeira.h"
#include "payments/parcelas.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTableWidget>
#include <QTest>

namespace {

void clicar(QWidget *tela, const char *nome)
{
    QTest::mouseClick(filho<QAbstractButton>(tela, nome), Qt::LeftButton);
}

// Selects the entry with this item data and reports it as the user's choice.
void escolher(QComboBox *combo, int dado)
{
    const int i = combo->findData(dado);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

void duploClique(QAbstractItemView *view, const QModelIndex &indice)
{
    QWidget *area = view->viewport();
    const QPoint ponto = view->visualRect(indice).center();
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, ponto);
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, ponto);
}

QVariantList floats(std::initializer_list<double> l)
{
    QVariantList r;
    for (double f : l)
        r << QVariant(f);
    return r;
}

QVariantList ints(std::initializer_list<int> l)
{
    QVariantList r;
    for (int i : l)
        r << QVariant(i);
    return r;
}

} // namespace

class TstDialogosPagamento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void bandeirasAtivasEmOrdem();
    void bandeiraDuploClique_data();
    void bandeiraDuploClique();
    void bandeiraSemEscolha_data();
    void bandeiraSemEscolha();
    void bandeiraNenhumaAtiva();

    void parcelasPlano_data();
    void parcelasPlano();
    void parcelasTipoZeraContagem();
    void parcelasComEntradaUmaParcela();
    void parcelasMaximoSemEscolha_data();
    void parcelasMaximoSemEscolha();
    void parcelasCancelar();
    void parcelasEntradaIgualTotal();

    void dividirDuasFormas();
    void dividirUmaLinhaInteira();
    void dividirRecusas_data();
    void dividirRecusas();
    void dividirValorNegativoPositivo();
    void dividirCartaoParaDinheiro();
    void dividirRemoverLinha();
    void dividirFecharSemQuitar_data();
    void dividirFecharSemQuitar();

private:
    void configurarMaximo(const QString &valor);

    QScopedPointer<TestDatabase> m_db;
    int m_idVisa = 0;
};

void TstDialogosPagamento::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Positions out of id order; one inactive brand placed first.
    QVERIFY(m_db->exec(QStringList{
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao) values "
        "(1, 'VISA', 1, 3), (2, 'MASTER', 1, 1), (3, 'ELO', 0, 0), (4, 'AMEX', 1, 2)",
        "insert into modo_pag (modo_pagamento, mask, ordem, ativo) values "
        "('Dinheiro', 1, 1, 1), ('Cartão', 2, 2, 1), ('Cheque', 4, 3, 1), ('Caderno', 64, 4, 0)"}));
    m_idVisa = 1;
    configurarMaximo(QStringLiteral("12"));
    gIdUsuario = 7;
}

void TstDialogosPagamento::cleanupTestCase()
{
    Relogio::liberar();
}

void TstDialogosPagamento::configurarMaximo(const QString &valor)
{
    QVERIFY(m_db->exec(QStringLiteral("delete from config where tag=13")));
    if (!valor.isNull())
        QVERIFY(m_db->exec(
            QStringLiteral("insert into config (tag, valor) values (13, '%1')").arg(valor)));
}

// ---- EscolheBandeira --------------------------------------------------------

void TstDialogosPagamento::bandeirasAtivasEmOrdem()
{
    EscolheBandeira d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Escolher Bandeira"));
    auto *lista = filho<QListView>(&d, "listView_bandeiras");
    auto *nomes = qobject_cast<QStringListModel *>(lista->model());
    QVERIFY(nomes);
    QCOMPARE(nomes->stringList(), (QStringList{"MASTER", "AMEX", "VISA"}));
    QCOMPARE(d.getBandeira(), 0);
    QCOMPARE(d.getNome(), QString());
}

void TstDialogosPagamento::bandeiraDuploClique_data()
{
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("nome");
    QTest::newRow("primeira") << 0 << 2 << "MASTER";
    QTest::newRow("terceira") << 2 << 1 << "VISA";
}

void TstDialogosPagamento::bandeiraDuploClique()
{
    QFETCH(int, linha);
    QFETCH(int, id);
    QFETCH(QString, nome);
    EscolheBandeira d;
    d.show();
    auto *lista = filho<QListView>(&d, "listView_bandeiras");
    duploClique(lista, lista->model()->index(linha, 0));
    QTRY_VERIFY(!d.isVisible());
    QCOMPARE(d.getBandeira(), id);
    QCOMPARE(d.getNome(), nome);
}

void TstDialogosPagamento::bandeiraSemEscolha_data()
{
    QTest::addColumn<bool>("cancelar");
    QTest::newRow("Cancelar") << true;
    QTest::newRow("moldura") << false;
}

void TstDialogosPagamento::bandeiraSemEscolha()
{
    QFETCH(bool, cancelar);
    EscolheBandeira d;
    d.show();
    if (cancelar)
        clicar(&d, "pushButton_cancela");
    else
        d.close();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.getBandeira(), 0);
    QCOMPARE(d.getNome(), QString());
}

void TstDialogosPagamento::bandeiraNenhumaAtiva()
{
    QVERIFY(m_db->exec(QStringLiteral("update bandeira_cartaocredito set ativo=0")));
    {
        EscolheBandeira d;
        QCOMPARE(filho<QListView>(&d, "listView_bandeiras")->model()->rowCount(), 0);
        d.show();
        clicar(&d, "pushButton_cancela");
        QCOMPARE(d.getBandeira(), 0);
    }
    QVERIFY(m_db->exec(QStringLiteral("update bandeira_cartaocredito set ativo=(id_bandeira<>3)")));
}

// ---- Parcelas ---------------------------------------------------------------

void TstDialogosPagamento::parcelasPlano_data()
{
    QTest::addColumn<bool>("comEntrada");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QString>("entrada");   // typed on F7; empty: none typed
    QTest::addColumn<QString>("plano");
    QTest::addColumn<double>("valorParcela");
    QTest::newRow("sem entrada") << false << 3 << QString() << "0.00+3x100.00" << 100.0;
    QTest::newRow("com entrada automática") << true << 3 << QString() << "100.00+2x100.00"
                                             << 100.0;
    QTest::newRow("com entrada digitada") << true << 3 << "60" << "60.00+2x120.00" << 120.0;
}

void TstDialogosPagamento::parcelasPlano()
{
    QFETCH(bool, comEntrada);
    QFETCH(int, parcelas);
    QFETCH(QString, entrada);
    QFETCH(QString, plano);
    QFETCH(double, valorParcela);

    ModalDriver driver;
    Parcelas d;
    d.setDados(0, 300.0, 0);
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("Parcelas"));
    QCOMPARE(textoDe(&d, "label_formapagto"), QStringLiteral("0.00+1x300.00"));
    QVERIFY(!filho<QSpinBox>(&d, "spinBox_parcelas")->isEnabled());
    clicar(&d, comEntrada ? "radioButton_comentrada" : "radioButton_sementrada");
    auto *spin = filho<QSpinBox>(&d, "spinBox_parcelas");
    QVERIFY(!filho<QPushButton>(&d, "pushButton_ok")->isEnabled());
    spin->setValue(parcelas);
    if (!entrada.isEmpty()) {
        driver.responderDialogo(digitarKeypad(entrada));
        clicar(&d, "pushButton_entrada");
    }
    QCOMPARE(textoDe(&d, "label_formapagto"), plano);
    QVERIFY(filho<QPushButton>(&d, "pushButton_ok")->isEnabled());
    clicar(&d, "pushButton_ok");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!d.isVisible());
    QVERIFY(d.getConfirmado());
    QCOMPARE(d.getComEntrada(), comEntrada);
    QCOMPARE(d.getNumParcelas(), parcelas);
    QCOMPARE(d.getValorParcela(), valorParcela);
}

void TstDialogosPagamento::parcelasTipoZeraContagem()
{
    Parcelas d;
    d.setDados(0, 300.0, 0);
    d.show();
    clicar(&d, "radioButton_sementrada");
    auto *spin = filho<QSpinBox>(&d, "spinBox_parcelas");
    spin->setValue(4);
    QVERIFY(filho<QPushButton>(&d, "pushButton_ok")->isEnabled());
    clicar(&d, "radioButton_comentrada");
    QCOMPARE(spin->value(), 1);
    QVERIFY(!filho<QPushButton>(&d, "pushButton_ok")->isEnabled());
}

void TstDialogosPagamento::parcelasComEntradaUmaParcela()
{
    ModalDriver driver;
    Parcelas d;
    d.setDados(0, 300.0, 0);
    d.show();
    clicar(&d, "radioButton_comentrada");
    auto *spin = filho<QSpinBox>(&d, "spinBox_parcelas");
    spin->setValue(2);
    spin->setValue(1);
    QCOMPARE(textoDe(&d, "label_formapagto"), QStringLiteral("300.00+0x0.00"));
    driver.responder(QMessageBox::Ok);
    clicar(&d, "pushButton_ok");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Parcelamento"});
    QCOMPARE(driver.textos(), QStringList{"Selecione número de parcelas!"});
    QVERIFY(d.isVisible());
    QVERIFY(!d.getConfirmado());
}

void TstDialogosPagamento::parcelasMaximoSemEscolha_data()
{
    QTest::addColumn<QString>("maximo");
    QTest::newRow("sem linha") << QString();
    QTest::newRow("vazio") << "";
    QTest::newRow("um") << "1";
}

void TstDialogosPagamento::parcelasMaximoSemEscolha()
{
    QFETCH(QString, maximo);
    configurarMaximo(maximo);
    {
        Parcelas d;
        d.setDados(0, 300.0, 0);
        d.show();
        clicar(&d, "radioButton_sementrada");
        auto *spin = filho<QSpinBox>(&d, "spinBox_parcelas");
        spin->setValue(3);
        QCOMPARE(spin->value(), 1);
        QCOMPARE(d.getNumParcelas(), 1);
        QVERIFY(!filho<QPushButton>(&d, "pushButton_ok")->isEnabled());
    }
    configurarMaximo(QStringLiteral("12"));
}

void TstDialogosPagamento::parcelasCancelar()
{
    Parcelas d;
    d.setDados(0, 300.0, 0);
    d.show();
    clicar(&d, "radioButton_sementrada");
    filho<QSpinBox>(&d, "spinBox_parcelas")->setValue(3);
    clicar(&d, "pushButton_cancelar");
    QVERIFY(!d.isVisible());
    QVERIFY(!d.getConfirmado());
}

// A refused down payment stays refused after a change of the count, until it
// is corrected.
void TstDialogosPagamento::parcelasEntradaIgualTotal()
{
    ModalDriver driver;
    Parcelas d;
    d.setDados(0, 300.0, 0);
    d.show();
    clicar(&d, "radioButton_comentrada");
    auto *spin = filho<QSpinBox>(&d, "spinBox_parcelas");
    spin->setValue(3);
    driver.responderDialogo(digitarKeypad(QStringLiteral("300")));
    clicar(&d, "pushButton_entrada");
    spin->setValue(4);
    driver.responder(QMessageBox::Ok);
    clicar(&d, "pushButton_ok");
    QCOMPARE(driver.titulos(), (QStringList{"Entrada de Valores", "Entrada"}));
    QCOMPARE(driver.textos().last(), QStringLiteral("Corrija valor de entrada!"));
    QVERIFY(d.isVisible());
    QVERIFY(!d.getConfirmado());

    driver.responderDialogo(digitarKeypad(QStringLiteral("60")));
    clicar(&d, "pushButton_entrada");
    QCOMPARE(textoDe(&d, "label_formapagto"), QStringLiteral("60.00+3x80.00"));
    clicar(&d, "pushButton_ok");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(d.getConfirmado());
    QCOMPARE(d.getValorEntrada(), 60.0);
    QCOMPARE(d.getValorParcela(), 80.0);
}

// ---- DividirPagamento -------------------------------------------------------

void TstDialogosPagamento::dividirDuasFormas()
{
    Relogio::fixar(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    ModalDriver driver;
    DividirPagamento d;
    d.setTotal(100.0);
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("Dividir formas de pagamento"));
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("100.00"));
    QCOMPARE(textoDe(&d, "label_valortotal"), QStringLiteral("R$100.00/"));
    QCOMPARE(textoDe(&d, "label_valordividido"), QStringLiteral("=R$100.00"));
    filho<QSpinBox>(&d, "spinBox_parcelas")->setValue(3);
    QCOMPARE(textoDe(&d, "label_valordividido"), QStringLiteral("=R$33.33"));
    auto *modos = filho<QComboBox>(&d, "comboBox_modopagto");
    QCOMPARE(modos->itemText(0), QStringLiteral("Pagamento"));
    QCOMPARE(modos->count(), 4);   // the inactive mode is not offered
    QVERIFY(!filho<QPushButton>(&d, "pushButton_ok")->isEnabled());

    escolher(modos, 1);
    driver.responderDialogo(digitarKeypad(QStringLiteral("30")));
    clicar(&d, "pushButton_valor");
    QCOMPARE(filho<QPushButton>(&d, "pushButton_valor")->text(), QStringLiteral("R$30.00"));
    driver.responderDialogo(digitarKeypad(QStringLiteral("50")));
    clicar(&d, "pushButton_troco");
    clicar(&d, "pushButton_inserir");
    QCOMPARE(textoDe(&d, "label_restante"), QStringLiteral("70.00"));
    QCOMPARE(filho<QPushButton>(&d, "pushButton_valor")->text(), QStringLiteral("Valor (R$)"));

    escolher(modos, 2);
    escolher(filho<QComboBox>(&d, "comboBox_bandeiras"), m_idVisa);
    clicar(&d, "pushButton_inserir");   // no value: the whole remaining amount
    QCOMPARE(textoDe(&d, "label_restante"), QStringLiteral("0.00"));
    QVERIFY(!filho<QPushButton>(&d, "pushButton_inserir")->isEnabled());
    QVERIFY(filho<QPushButton>(&d, "pushButton_ok")->isEnabled());

    auto *tabela = filho<QTableWidget>(&d, "tableWidget");
    QCOMPARE(tabela->item(0, 2)->text(), QStringLiteral("20.00"));
    QCOMPARE(tabela->item(1, 6)->text(), QStringLiteral("VISA"));
    QCOMPARE(tabela->item(0, 6)->text(), QStringLiteral("Dinheiro"));
    QVERIFY(tabela->isColumnHidden(3) && tabela->isColumnHidden(5));

    clicar(&d, "pushButton_ok");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!d.isVisible());
    QCOMPARE(d.getNumPagamentos(), 2);
    QCOMPARE(d.getValores(), floats({30, 70}));
    QCOMPARE(d.getTrocos(), floats({50, 70}));
    QCOMPARE(d.getModos(), ints({1, 2}));
    QCOMPARE(d.getBandeiras(), ints({0, m_idVisa}));
    QCOMPARE(d.getIdCaixa(), ints({7, 7}));
    const qint64 agora = Relogio::agoraSegundos();
    QCOMPARE(d.getDatas(), (QVariantList{QVariant(agora), QVariant(agora)}));
    QCOMPARE(d.getModoPagto(), 16);
    Relogio::liberar();
}

void TstDialogosPagamento::dividirUmaLinhaInteira()
{
    DividirPagamento d;
    d.setTotal(45.5);
    d.show();
    QCOMPARE(d.getModoPagto(), 0);
    escolher(filho<QComboBox>(&d, "comboBox_modopagto"), 4);
    clicar(&d, "pushButton_inserir");
    clicar(&d, "pushButton_ok");
    QCOMPARE(d.getNumPagamentos(), 1);
    QCOMPARE(d.getModoPagto(), 4);
    QCOMPARE(d.getValores(), floats({45.5}));
    QCOMPARE(d.getBandeiras(), ints({0}));
}

void TstDialogosPagamento::dividirRecusas_data()
{
    QTest::addColumn<int>("modo");      // 0: none chosen
    QTest::addColumn<int>("bandeira");  // 0: none chosen
    QTest::addColumn<QString>("valor"); // typed on "Valor"; empty: none
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem modo") << 0 << 0 << QString() << "Valor" << "Selecionar modo de pagto";
    QTest::newRow("cartão sem bandeira") << 2 << 0 << QString() << "Valor"
                                         << "Selecionar bandeira";
    QTest::newRow("acima do restante") << 1 << 0 << "150" << "Valor Incorreto"
                                       << "Valor digitado superior ao restante!";
}

void TstDialogosPagamento::dividirRecusas()
{
    QFETCH(int, modo);
    QFETCH(int, bandeira);
    QFETCH(QString, valor);
    QFETCH(QString, titulo);
    QFETCH(QString, mensagem);

    ModalDriver driver;
    DividirPagamento d;
    d.setTotal(100.0);
    d.show();
    if (modo)
        escolher(filho<QComboBox>(&d, "comboBox_modopagto"), modo);
    if (bandeira)
        escolher(filho<QComboBox>(&d, "comboBox_bandeiras"), bandeira);
    if (!valor.isEmpty()) {
        driver.responderDialogo(digitarKeypad(valor));
        driver.responder(QMessageBox::Ok);
        clicar(&d, "pushButton_valor");
        QCOMPARE(filho<QPushButton>(&d, "pushButton_valor")->text(), QStringLiteral("Valor (R$)"));
    } else {
        driver.responder(QMessageBox::Ok);
        clicar(&d, "pushButton_inserir");
    }
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), titulo);
    QCOMPARE(driver.textos().last(), mensagem);
    QCOMPARE(filho<QTableWidget>(&d, "tableWidget")->rowCount(), 0);
    QCOMPARE(textoDe(&d, "label_restante"), QStringLiteral("100.00"));
}

void TstDialogosPagamento::dividirValorNegativoPositivo()
{
    ModalDriver driver;
    DividirPagamento d;
    d.setTotal(100.0);
    d.show();
    escolher(filho<QComboBox>(&d, "comboBox_modopagto"), 1);
    driver.responderDialogo(digitarKeypad(QStringLiteral("-30")));
    clicar(&d, "pushButton_valor");
    QCOMPARE(filho<QPushButton>(&d, "pushButton_valor")->text(), QStringLiteral("R$30.00"));
    clicar(&d, "pushButton_inserir");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QTableWidget>(&d, "tableWidget")->item(0, 0)->text(), QStringLiteral("30.00"));
    QCOMPARE(textoDe(&d, "label_restante"), QStringLiteral("70.00"));
}

void TstDialogosPagamento::dividirCartaoParaDinheiro()
{
    DividirPagamento d;
    d.setTotal(100.0);
    d.show();
    auto *bandeiras = filho<QComboBox>(&d, "comboBox_bandeiras");
    QVERIFY(!bandeiras->isEnabled());
    escolher(filho<QComboBox>(&d, "comboBox_modopagto"), 2);
    QVERIFY(bandeiras->isEnabled());
    escolher(bandeiras, m_idVisa);
    escolher(filho<QComboBox>(&d, "comboBox_modopagto"), 1);
    QCOMPARE(bandeiras->currentIndex(), 0);
    QCOMPARE(bandeiras->currentText(), QStringLiteral("Bandeiras"));
    QVERIFY(!bandeiras->isEnabled());
}

void TstDialogosPagamento::dividirRemoverLinha()
{
    ModalDriver driver;
    DividirPagamento d;
    d.setTotal(100.0);
    d.show();
    escolher(filho<QComboBox>(&d, "comboBox_modopagto"), 1);
    driver.responderDialogo(digitarKeypad(QStringLiteral("30")));
    clicar(&d, "pushButton_valor");
    clicar(&d, "pushButton_inserir");
    clicar(&d, "pushButton_inserir");
    QVERIFY(filho<QPushButton>(&d, "pushButton_ok")->isEnabled());
    auto *tabela = filho<QTableWidget>(&d, "tableWidget");
    QCOMPARE(tabela->rowCount(), 2);
    duploClique(tabela, tabela->model()->index(0, 0));
    QCOMPARE(tabela->rowCount(), 1);
    QCOMPARE(textoDe(&d, "label_restante"), QStringLiteral("30.00"));
    QVERIFY(filho<QPushButton>(&d, "pushButton_inserir")->isEnabled());
    QVERIFY(!filho<QPushButton>(&d, "pushButton_ok")->isEnabled());
    QCOMPARE(tabela->item(0, 0)->text(), QStringLiteral("70.00"));
}

void TstDialogosPagamento::dividirFecharSemQuitar_data()
{
    QTest::addColumn<bool>("quitar");
    QTest::addColumn<int>("pagamentos");
    QTest::newRow("restante aberto") << false << 0;
    QTest::newRow("quitado") << true << 2;
}

void TstDialogosPagamento::dividirFecharSemQuitar()
{
    QFETCH(bool, quitar);
    QFETCH(int, pagamentos);
    ModalDriver driver;
    DividirPagamento d;
    d.setTotal(100.0);
    d.show();
    escolher(filho<QComboBox>(&d, "comboBox_modopagto"), 1);
    driver.responderDialogo(digitarKeypad(QStringLiteral("40")));
    clicar(&d, "pushButton_valor");
    clicar(&d, "pushButton_inserir");
    if (quitar)
        clicar(&d, "pushButton_inserir");
    d.close();   // the window's frame
    QVERIFY(!d.isVisible());
    QCOMPARE(d.getNumPagamentos(), pagamentos);
    QCOMPARE(d.getValores().size(), pagamentos);
    QCOMPARE(d.getModos().size(), pagamentos);
    QCOMPARE(d.getDatas().size(), pagamentos);
    QCOMPARE(d.getIdCaixa().size(), pagamentos);
    QCOMPARE(d.getModoPagto(), quitar ? 16 : 0);
}

QTEST_MAIN(TstDialogosPagamento)
#include "tst_dialogospagamento.moc"
