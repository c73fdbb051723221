#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_pagamentos.h"
#include "payments/fechamentoconta.h"
#include "payments/textosfechamento.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QListView>
#include <QTimer>

namespace {
const QString kHost = QStringLiteral("CAIXA1");


void fechar(QWidget *tela)
{
    clicarBotao(tela, "pushButton_fecharconta");
}

// The dialog's close 500 ms after a closing is pending.
bool fechamentoAgendado(QWidget *tela)
{
    auto *timer = tela->findChild<QTimer *>(QStringLiteral("timerFechar"));
    return timer && timer->isActive();
}
} // namespace

class TstFechamentoFechar : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void verificacoes_data();
    void verificacoes();

    void mesa_data();
    void mesa();
    void mesaZeradaSemCupom();
    void mesaCupomOcupado();
    void mesaFalha_data();
    void mesaFalha();

    void consignadoCarne();
    void consignadoDinheiro();
    void consignadoPlanoComEntrada();
    void consignadoFilaRecusada();
    void textoDoCarne();

    void parcela();
    void parcelaDepoisDoCartao();
    void parcelaFalha_data();
    void parcelaFalha();
    void variasParcelas_data();
    void variasParcelas();
    void variasParcelasComMulta();
    void parcelasDeDoisPedidos();

    void contas();
    void contasFalha_data();
    void contasFalha();

    void vendas_data();
    void vendas();

private:
    int pedidoMesa(int numMesa, double total, int *idMesa);
    FechamentoTeste *mesaAberta(double total, double pago = 0);
    void gatilho(const QString &tabela, const QString &momento, const QString &condicao = QString());
    int contar(const QString &tabela, const QString &condicao = QString())
    {
        return m_db->contar(tabela, condicao);
    }

    QStringList m_gatilhos;
};

void TstFechamentoFechar::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 1, 31), QTime(11, 30)), false, &erro),
             qPrintable(erro));
}

void TstFechamentoFechar::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 13, QStringLiteral("12")));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
}

void TstFechamentoFechar::cleanup()
{
    for (const QString &g : qAsConst(m_gatilhos))
        m_db->exec(QStringLiteral("drop trigger if exists %1").arg(g));
    m_gatilhos.clear();
}

// A trigger that makes the statement fail (on the rows matching `condicao`).
void TstFechamentoFechar::gatilho(const QString &tabela, const QString &momento,
                                  const QString &condicao)
{
    const QString nome = QStringLiteral("falha_%1_%2").arg(tabela).arg(m_gatilhos.size());
    const QString sinal = QStringLiteral("signal sqlstate '45000' set message_text='falha'");
    QVERIFY(m_db->exec(QStringLiteral("create trigger %1 %2 on %3 for each row %4")
                           .arg(nome, momento, tabela,
                                condicao.isEmpty() ? sinal
                                                   : QStringLiteral("if %1 then %2; end if")
                                                         .arg(condicao, sinal))));
    m_gatilhos << nome;
}

int TstFechamentoFechar::pedidoMesa(int numMesa, double total, int *idMesa)
{
    m_db->exec(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas)"
                              " values (%1, 1, 2)").arg(numMesa));
    *idMesa = m_db->valor(QStringLiteral("select max(id_mesa) from mesa")).toInt();
    m_db->exec(QStringLiteral("insert into pedido (id_mesa, total, status) values (%1, %2, 1)")
                   .arg(*idMesa)
                   .arg(total));
    return m_db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
}

FechamentoTeste *TstFechamentoFechar::mesaAberta(double total, double pago)
{
    int idMesa = 0;
    const int idPedido = pedidoMesa(12, total, &idMesa);
    if (pago > 0)
        m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto)"
                                  " values (%1, %2, 1)").arg(idPedido).arg(pago));
    m_modelo.reset(modeloFixo({{idMesa, 12, 0, 2, idPedido, total, 0.0, "", 0, 0.0}}));
    auto *d = new FechamentoTeste;
    d->IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    return d;
}

// ---- checks ---------------------------------------------------------------------

void TstFechamentoFechar::verificacoes_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("sem modo de entrada") << 0 << "Modo de Pagamento" << "Favor Selecionar Entrada!";
    QTest::newRow("sem forma de pagamento") << 1 << "Modo de Pagamento"
                                            << "Favor Selecionar modo de pagamento!";
    QTest::newRow("cpf inválido") << 2 << "CPF" << "Erro na digitação de CPF/CNPJ!";
    QTest::newRow("parcela atrasada sem multa") << 3 << "Multa"
                                                << "Entre com o valor da multa por atraso";
    QTest::newRow("carnê de uma parcela sem entrada") << 4 << "Parcelas"
                                                      << "Entre com o número de parcelas";
}

void TstFechamentoFechar::verificacoes()
{
    QFETCH(int, caso);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QScopedPointer<FechamentoTeste> d;
    const qint64 agora = Relogio::agoraSegundos();
    if (caso == 0 || caso == 4) {
        gTipoLoja = 1;
        m_modelo.reset(modeloFixo({{901, agora, 0, 200.0, 0.0, 1}}));
        d.reset(new FechamentoTeste);
        d->IniciarTela(0, m_modelo.data(), TipoFechamento::Consignado, 0, 0, QString(), false);
        if (caso == 4)
            clicarBotao(d.data(), "radioButton_semEntrada");
    } else if (caso == 3) {
        m_modelo.reset(modeloFixo({{agora - 5 * 86400, 1, 0, 902, 0, 50.0, 1}}));
        d.reset(new FechamentoTeste);
        d->IniciarTela(0, m_modelo.data(), TipoFechamento::Parcela, 0, 0, QString(), false);
        escolherFormaPagamento(d.data(), 4);
    } else {
        d.reset(mesaAberta(100));
        if (caso == 2) {
            escolherFormaPagamento(d.data(), 4);
            filho<QLineEdit>(d.data(), "lineEdit_cpf")->setText(QStringLiteral("12345678900"));
        }
    }
    const int pedidos = contar("pedido", "status=1");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    fechar(d.data());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    QCOMPARE(contar("pedido", "status=1"), pedidos);
    QCOMPARE(contar("formapagto"), 0);
    QCOMPARE(contar("parcelamento"), 0);
    QCOMPARE(contar("fila_impressao"), 0);
    QVERIFY(!d->getContaFechada());
}

// ---- kind 0 -----------------------------------------------------------------------

void TstFechamentoFechar::mesa_data()
{
    QTest::addColumn<double>("pago");
    QTest::addColumn<bool>("semServico");
    QTest::addColumn<int>("pagamento");
    QTest::addColumn<QString>("servico");
    QTest::addColumn<QString>("valorPago");
    QTest::newRow("cheque") << 0.0 << false << 4 << "10.00" << "110.00";
    QTest::newRow("com pagamento anterior") << 30.0 << false << 16 << "10.00" << "80.00";
    QTest::newRow("sem taxa de serviço") << 0.0 << true << 4 << "0.00" << "100.00";
}

void TstFechamentoFechar::mesa()
{
    QFETCH(double, pago);
    QFETCH(bool, semServico);
    QFETCH(int, pagamento);
    QFETCH(QString, servico);
    QFETCH(QString, valorPago);
    QScopedPointer<FechamentoTeste> d(mesaAberta(100, pago));
    const int idPedido = m_db->valor("select max(id_pedido) from pedido").toInt();
    if (semServico)
        clicarBotao(d.data(), "checkBox_taxaServico");
    escolherFormaPagamento(d.data(), 4);
    fechar(d.data());
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QVERIFY(d->getContaFechada());
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', status, pagamento, servico, couvert,"
                                        " id_caixa, user_caixa, total) from pedido where id_pedido=%1")
                             .arg(idPedido))
                 .toString(),
             QStringLiteral("16|%1|%2|0.00|3|caio|100.00").arg(pagamento).arg(servico));
    QCOMPARE(contar("mesa", QStringLiteral("num_mesa=12 and fechamento_mesa=%1 and block=1")
                                .arg(Relogio::agoraSegundos())),
             1);
    QCOMPARE(contar("mesa", "num_mesa=12 and fechamento_mesa=0"), 1);
    const int novaMesa =
        m_db->valor("select id_mesa from mesa where num_mesa=12 and fechamento_mesa=0").toInt();
    QCOMPARE(contar("pedido", QStringLiteral("id_mesa=%1").arg(novaMesa)), 1);
    QCOMPARE(m_db->valor(QStringLiteral("select group_concat(valor order by id_formapagto)"
                                        " from formapagto where id_pedido=%1 and modopagto=4")
                             .arg(idPedido))
                 .toString(),
             valorPago);
    QVERIFY(d->pedidosFiscais.isEmpty());
}

void TstFechamentoFechar::mesaZeradaSemCupom()
{
    gSatAtivo = 1;
    QScopedPointer<FechamentoTeste> d(mesaAberta(0));
    escolherFormaPagamento(d.data(), 4);
    fechar(d.data());
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QVERIFY(d->getContaFechada());
    QVERIFY(d->pedidosFiscais.isEmpty());
}

void TstFechamentoFechar::mesaCupomOcupado()
{
    gSatAtivo = 1;
    QScopedPointer<FechamentoTeste> d(mesaAberta(100));
    d->respostaFiscal = false;
    escolherFormaPagamento(d.data(), 4);
    fechar(d.data());
    QCOMPARE(d->pedidosFiscais.size(), 1);
    QVERIFY(!d->getContaFechada());
    QVERIFY(!fechamentoAgendado(d.data()));
    QVERIFY(d->isVisible());
    QCOMPARE(contar("pedido", "status=16"), 0);
    QCOMPARE(contar("formapagto"), 0);
    QCOMPARE(contar("mesa"), 1);
    QCOMPARE(contar("mesa", "fechamento_mesa=0 and block=0"), 1);
    // The device answers: the cashier presses again.
    d->respostaFiscal = true;
    fechar(d.data());
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QVERIFY(d->getContaFechada());
    QCOMPARE(contar("pedido", "status=16"), 1);
}

void TstFechamentoFechar::mesaFalha_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("momento");
    QTest::newRow("pedido") << "pedido" << "before update";
    QTest::newRow("mesa") << "mesa" << "before update";
    QTest::newRow("pagamento") << "formapagto" << "before insert";
    QTest::newRow("cashback") << "cashback" << "before insert";
}

void TstFechamentoFechar::mesaFalha()
{
    QFETCH(QString, tabela);
    QFETCH(QString, momento);
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
    QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
    QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("10")));
    int idMesa = 0;
    const int idPedido = pedidoMesa(12, 100, &idMesa);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente) values ('%1', %2, 1)")
            .arg(kHost)
            .arg(idPedido),
        QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso)"
                       " values (1, 50, 3.00, %1, 0)").arg(Relogio::agoraSegundos() - 60)}));
    m_modelo.reset(modeloFixo({{idMesa, 12, 0, 2, idPedido, 100.0, 0.0, "", 0, 0.0}}));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // the cashback balance
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    d.show();
    escolherFormaPagamento(&d, 4);
    gatilho(tabela, momento);
    driver.responder(QMessageBox::Ok);   // the closing refused: said so
    fechar(&d);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Fechamento de Conta"));
    QCOMPARE(driver.textos().last(),
             QStringLiteral("Erro na gravação de dados! A conta da mesa não foi fechada."));
    QVERIFY(!d.getContaFechada());
    QVERIFY(d.isVisible());
    QCOMPARE(contar("pedido"), 1);
    QCOMPARE(contar("pedido", "status=1 and pagamento=0"), 1);
    QCOMPARE(contar("mesa"), 1);
    QCOMPARE(contar("mesa", "fechamento_mesa=0 and block=0"), 1);
    QCOMPARE(contar("formapagto"), 0);
    QCOMPARE(contar("cashback"), 1);
    QCOMPARE(contar("cashback", "dataUso=0"), 1);
    QCOMPARE(contar("clienteCash"), 1);
}

// ---- kind 1 --------------------------------------------------------------------------

void TstFechamentoFechar::consignadoCarne()
{
    gTipoLoja = 1;
    // The order was taken on 31/12: the first instalment falls on 31/01.
    const QDateTime pedidoEm(QDate(2025, 12, 31), QTime(9, 0));
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, id_cliente, total, status,"
                                      " pagamento, horario) values (123456, 1, 300, 64, 8, %1)")
                           .arg(pedidoEm.toSecsSinceEpoch())));
    m_modelo.reset(modeloFixo({{123456, pedidoEm.toSecsSinceEpoch(), 0, 300.0, 0.0, 1}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Consignado, 0, 0, QString(), false);
    d.show();
    clicarBotao(&d, "radioButton_semEntrada");
    filho<QSpinBox>(&d, "spinBox_parcelas")->setValue(3);
    fechar(&d);
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    QVERIFY(!d.getContaFechada());
    QCOMPARE(m_db->valor("select concat(status, '|', pagamento) from pedido where id_pedido=123456")
                 .toString(),
             QStringLiteral("256|128"));
    // parcelamento.parcela is a float column: the server prints it without decimals.
    const QDateTime primeira(QDate(2026, 1, 31), QTime(9, 0));
    const QStringList esperado{
        QStringLiteral("1|100|%1|0").arg(primeira.toSecsSinceEpoch()),
        QStringLiteral("2|100|%1|0").arg(primeira.addMonths(1).toSecsSinceEpoch()),
        QStringLiteral("3|100|%1|0").arg(primeira.addMonths(1).addMonths(1).toSecsSinceEpoch())};
    QCOMPARE(m_db->valor("select group_concat(concat_ws('|', numparcela, parcela, data, pago)"
                         " order by numparcela separator ';') from parcelamento"
                         " where id_pedido=123456 and id_cliente=1")
                 .toString()
                 .split(QLatin1Char(';')),
             esperado);
    QCOMPARE(contar("fila_impressao", "tipo=0 and pedido=123456"), 1);
    QCOMPARE(contar("fila_impressao"), 1);
    QCOMPARE(contar("formapagto"), 0);
}

void TstFechamentoFechar::consignadoDinheiro()
{
    gTipoLoja = 1;
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, id_cliente, total, status,"
                                      " pagamento, horario) values (2001, 1, 120, 64, 8, 1000)")));
    m_modelo.reset(modeloFixo({{2001, 1000, 0, 120.0, 0.0, 1}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Consignado, 0, 0, QString(), false);
    d.show();
    clicarBotao(&d, "radioButton_comEntrada");
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("120")));
    escolherFormaPagamento(&d, 1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    fechar(&d);
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    const qint64 agora = Relogio::agoraSegundos();
    QCOMPARE(m_db->valor("select concat_ws('|', valor, modopagto, data) from formapagto"
                         " where id_pedido=2001").toString(),
             QStringLiteral("120.00|1|%1").arg(agora));
    QCOMPARE(m_db->valor("select group_concat(concat_ws('|', numparcela, parcela, data, pago,"
                         " modopagto)) from parcelamento where id_pedido=2001").toString(),
             QStringLiteral("1|120|%1|1|1").arg(agora));
    QCOMPARE(m_db->valor("select concat(status, '|', pagamento) from pedido where id_pedido=2001")
                 .toString(),
             QStringLiteral("16|1"));
}

// A carnê plan with a down payment: the rows add up to the bill.
void TstFechamentoFechar::consignadoPlanoComEntrada()
{
    gTipoLoja = 1;
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, id_cliente, total, status,"
                                      " pagamento, horario) values (2002, 1, 500, 64, 8, 1000)")));
    m_modelo.reset(modeloFixo({{2002, 1000, 0, 500.0, 0.0, 1}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Consignado, 0, 0, QString(), false);
    d.show();
    clicarBotao(&d, "radioButton_comEntrada");
    ModalDriver driver;
    driver.responderDialogo([&driver](QWidget *w) {
        // The keypad it opens must be answered by the driver: act after this returns.
        QTimer::singleShot(0, w, [&driver, w]() {
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("radioButton_comentrada")),
                          Qt::LeftButton);
        w->findChild<QSpinBox *>(QStringLiteral("spinBox_parcelas"))->setValue(3);
        driver.responderDialogo(digitarKeypad(QStringLiteral("100")));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_entrada")),
                          Qt::LeftButton);
        // The instalment shown as payment is below the bill: the notice follows.
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")),
                          Qt::LeftButton);
        });
    });
    escolherFormaPagamento(&d, 128);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d.getNumParcelas(), 3);
    fechar(&d);
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    QCOMPARE(m_db->valor("select group_concat(concat_ws('|', parcela, pago) order by numparcela"
                         " separator ';') from parcelamento where id_pedido=2002").toString(),
             QStringLiteral("100|1;200|0;200|0"));
    QCOMPARE(m_db->valor("select group_concat(valor) from formapagto where id_pedido=2002")
                 .toString(),
             QStringLiteral("100.00"));
    QCOMPARE(m_db->valor("select data from parcelamento where id_pedido=2002 and numparcela=1")
                 .toLongLong(),
             Relogio::agoraSegundos());
}

// The order ticket refused: the account stays as it was and the dialog open.
void TstFechamentoFechar::consignadoFilaRecusada()
{
    gTipoLoja = 1;
    QVERIFY(m_db->exec("insert into pedido (id_pedido, id_cliente, total, status, pagamento,"
                       " horario) values (2003, 1, 300, 64, 8, 1000)"));
    m_modelo.reset(modeloFixo({{2003, 1000, 0, 300.0, 0.0, 1}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Consignado, 0, 0, QString(), false);
    d.show();
    clicarBotao(&d, "radioButton_semEntrada");
    filho<QSpinBox>(&d, "spinBox_parcelas")->setValue(3);
    gatilho(QStringLiteral("fila_impressao"), QStringLiteral("before insert"));
    ModalDriver driver;
    fechar(&d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!fechamentoAgendado(&d));
    QVERIFY(d.isVisible());
    QCOMPARE(m_db->valor("select concat(status, '|', pagamento) from pedido where id_pedido=2003")
                 .toString(),
             QStringLiteral("64|8"));
    QCOMPARE(contar("parcelamento"), 0);
    QCOMPARE(contar("fila_impressao"), 0);
}

void TstFechamentoFechar::textoDoCarne()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, id_cliente, total, status) values (123456, 1, 300, 256)",
        QStringLiteral("insert into parcelamento (id_cliente, id_pedido, parcela, data, pago,"
                       " numparcela, modopagto) values (1, 123456, 100, %1, 1, 1, 1),"
                       " (1, 123456, 100, %2, 0, 2, 0), (1, 123456, 100, %3, 0, 3, 0)")
            .arg(QDateTime(QDate(2026, 1, 31), QTime(0, 0)).toSecsSinceEpoch())
            .arg(QDateTime(QDate(2026, 2, 28), QTime(0, 0)).toSecsSinceEpoch())
            .arg(QDateTime(QDate(2026, 3, 28), QTime(0, 0)).toSecsSinceEpoch())}));
    QSqlQueryModel parcelas;
    QVERIFY(QueryUtility::LerParcelasPedido(123456, &parcelas));
    const QString linha(75, QLatin1Char('-'));
    const QString bloco = QStringLiteral(
        "Cliente: Ana Cliente\nPedido: 23456   Valor: R$300.00    Parcela: %1/3\n\n"
        "Vencimento: %2\n\nValor/Parcela: R$ 100.00\n\n") + linha + QStringLiteral("\n\n");
    int abertas = 0;
    QCOMPARE(textoCarne(QStringLiteral("Loja Teste"), QStringLiteral("23456"), &parcelas, &abertas),
             QStringLiteral("Loja Teste\n\n") + bloco.arg(2).arg("28/02/26")
                 + bloco.arg(3).arg("28/03/26"));
    QCOMPARE(abertas, 2);
    // Every instalment paid: nothing for the closing to print.
    QVERIFY(m_db->exec("update parcelamento set pago=1"));
    QVERIFY(QueryUtility::LerParcelasPedido(123456, &parcelas));
    QCOMPARE(textoCarne(QStringLiteral("Loja Teste"), QStringLiteral("23456"), &parcelas, &abertas),
             QStringLiteral("Loja Teste\n\n"));
    QCOMPARE(abertas, 0);
}

// ---- instalments ------------------------------------------------------------------------

void TstFechamentoFechar::parcela()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, id_cliente, total, status) values (3001, 1, 150, 256)",
        "insert into parcelamento (id_parcela, id_cliente, id_pedido, parcela, data, pago,"
        " numparcela, modopagto) values (31, 1, 3001, 50, 1000, 0, 2, 0)"}));
    m_modelo.reset(modeloFixo(
        {{Relogio::agora().addDays(-5).toSecsSinceEpoch(), 2, 0, 3001, 0, 50.0, 31}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Parcela, 0, 0, QString(), false);
    d.show();
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("10")));   // fine of 10%
    clicarBotao(&d, "pushButton_desconto");
    driver.responderDialogo(digitarKeypad(QStringLiteral("60")));
    escolherFormaPagamento(&d, 1);
    driver.responder(QMessageBox::Ok);
    fechar(&d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Pagto de Carnê"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Pagamento de parcela finalizado com sucesso!"));
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    const qint64 agora = Relogio::agoraSegundos();
    QCOMPARE(m_db->valor("select concat_ws('|', pago, parcela, data, modopagto, id_caixa)"
                         " from parcelamento where id_parcela=31").toString(),
             QStringLiteral("1|55|%1|1|3").arg(agora));
    QCOMPARE(m_db->valor("select concat_ws('|', valor, troco, modopagto) from formapagto"
                         " where id_pedido=3001").toString(),
             QStringLiteral("55.00|60.00|1"));
    QCOMPARE(contar("fila_impressao", QStringLiteral("tipo=8 and pedido=3001 and nummesa=31"
                                                     " and comanda=%1").arg(agora)),
             1);
}

// A card (with its brand) chosen, then cash: the instalment's payment is cash
// with no brand, which no card figure counts.
void TstFechamentoFechar::parcelaDepoisDoCartao()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, id_cliente, total, status) values (3001, 1, 150, 256)",
        "insert into parcelamento (id_parcela, id_cliente, id_pedido, parcela, data, pago,"
        " numparcela, modopagto) values (31, 1, 3001, 50, 1000, 0, 2, 0)"}));
    m_modelo.reset(modeloFixo(
        {{Relogio::agora().addDays(5).toSecsSinceEpoch(), 2, 0, 3001, 0, 50.0, 31}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Parcela, 0, 0, QString(), false);
    d.show();
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        auto *lista = w->findChild<QListView *>(QStringLiteral("listView_bandeiras"));
        emit lista->doubleClicked(lista->model()->index(1, 0));
    });
    escolherFormaPagamento(&d, 2);
    QCOMPARE(d.getBandeira(), 2);
    driver.responderDialogo(digitarKeypad(QStringLiteral("50")));
    escolherFormaPagamento(&d, 1);
    driver.responder(QMessageBox::Ok);
    fechar(&d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    QCOMPARE(m_db->valor("select concat_ws('|', valor, modopagto, id_bandeira) from formapagto"
                         " where id_pedido=3001").toString(),
             QStringLiteral("50.00|1|0"));
}

void TstFechamentoFechar::parcelaFalha_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::newRow("pagamento") << "formapagto";
    QTest::newRow("recibo na fila de impressão") << "fila_impressao";
}

void TstFechamentoFechar::parcelaFalha()
{
    QFETCH(QString, tabela);
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, id_cliente, total, status) values (3002, 1, 150, 256)",
        "insert into parcelamento (id_parcela, id_cliente, id_pedido, parcela, data, pago,"
        " numparcela, modopagto) values (32, 1, 3002, 50, 1000, 0, 1, 0)"}));
    m_modelo.reset(modeloFixo(
        {{Relogio::agora().addDays(3).toSecsSinceEpoch(), 1, 0, 3002, 0, 50.0, 32}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Parcela, 0, 0, QString(), false);
    d.show();
    escolherFormaPagamento(&d, 4);
    gatilho(tabela, QStringLiteral("before insert"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    fechar(&d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Erro no pagamento de Carnê"});
    QVERIFY(!fechamentoAgendado(&d));
    QVERIFY(d.isVisible());
    QCOMPARE(contar("parcelamento", "pago=0"), 1);
    QCOMPARE(contar("formapagto"), 0);
    QCOMPARE(contar("fila_impressao"), 0);
}

void TstFechamentoFechar::variasParcelas_data()
{
    QTest::addColumn<QString>("recusada");   // the table whose insert is refused
    QTest::newRow("pagas") << "";
    QTest::newRow("falha") << "formapagto";
    QTest::newRow("recibo na fila de impressão recusado") << "fila_impressao";
}

void TstFechamentoFechar::variasParcelas()
{
    QFETCH(QString, recusada);
    const bool falha = !recusada.isEmpty();
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, id_cliente, total, status) values (4001, 1, 90, 256)",
        "insert into parcelamento (id_parcela, id_cliente, id_pedido, parcela, data, pago,"
        " numparcela, modopagto) values (41, 1, 4001, 30, 1000, 0, 1, 0),"
        " (42, 1, 4001, 30, 2000, 0, 2, 0)"}));
    const qint64 futuro = Relogio::agora().addDays(10).toSecsSinceEpoch();
    m_modelo.reset(modeloFixo({{futuro, 1, 0, 4001, 0, 30.0, 41}, {futuro, 2, 0, 4001, 0, 30.0, 42}}));
    FechamentoTeste d;
    d.IniciarPagtoParcelas({m_modelo->index(0, 0), m_modelo->index(1, 0)}, m_modelo.data(),
                           TipoFechamento::Parcelas);
    d.show();
    escolherFormaPagamento(&d, 4);
    if (falha)
        gatilho(recusada, QStringLiteral("before insert"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    fechar(&d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{falha ? "Erro no pagamento de Carnê"
                                                : "Pagamento de parcela finalizado com sucesso!"});
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    QCOMPARE(contar("fila_impressao", "tipo=8 and pedido=4001"), falha ? 0 : 2);
    QCOMPARE(contar("parcelamento", "pago=1 and parcela=30"), falha ? 0 : 2);
    QCOMPARE(m_db->valor("select concat(count(*), '|', coalesce(sum(valor), 0)) from formapagto"
                         " where id_pedido=4001").toString(),
             falha ? QStringLiteral("0|0.00") : QStringLiteral("1|60.00"));
}

// Three instalments of 30.05, five days late, paid with a 10 % fine: the fine
// on the sum is 9.015, charged 9.02 (99.17 in all); the rows share it to the
// cent (3.01, 3.00, 3.01), never 3 × 3.01.
void TstFechamentoFechar::variasParcelasComMulta()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, id_cliente, total, status) values (4101, 1, 90.15, 256)",
        "insert into parcelamento (id_parcela, id_cliente, id_pedido, parcela, data, pago,"
        " numparcela, modopagto) values (51, 1, 4101, 30.05, 1000, 0, 1, 0),"
        " (52, 1, 4101, 30.05, 2000, 0, 2, 0), (53, 1, 4101, 30.05, 3000, 0, 3, 0)"}));
    const qint64 atraso = Relogio::agora().addDays(-5).toSecsSinceEpoch();
    m_modelo.reset(modeloFixo({{atraso, 1, 0, 4101, 0, 30.05, 51},
                               {atraso, 2, 0, 4101, 0, 30.05, 52},
                               {atraso, 3, 0, 4101, 0, 30.05, 53}}));
    FechamentoTeste d;
    d.IniciarPagtoParcelas({m_modelo->index(0, 0), m_modelo->index(1, 0), m_modelo->index(2, 0)},
                           m_modelo.data(), TipoFechamento::Parcelas);
    d.show();
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("10")));
    clicarBotao(&d, "pushButton_desconto");
    escolherFormaPagamento(&d, 4);
    QCOMPARE(textoDe(&d, "label_total"), QStringLiteral("99.17"));
    driver.responder(QMessageBox::Ok);
    fechar(&d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    QCOMPARE(m_db->valor("select group_concat(round(parcela, 2) order by numparcela separator ' ')"
                         " from parcelamento where id_pedido=4101 and pago=1").toString(),
             QStringLiteral("33.06 33.05 33.06"));
    QCOMPARE(m_db->valor("select concat(count(*), '|', sum(valor)) from formapagto"
                         " where id_pedido=4101").toString(),
             QStringLiteral("1|99.17"));
}

// Instalments of two orders of the customer paid together, in cash with
// change: each order holds the money of its own instalment (the change with
// the last share), none the other's.
void TstFechamentoFechar::parcelasDeDoisPedidos()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, id_cliente, total, status) values (4201, 1, 90, 256),"
        " (4202, 1, 40, 256)",
        "insert into parcelamento (id_parcela, id_cliente, id_pedido, parcela, data, pago,"
        " numparcela, modopagto) values (61, 1, 4201, 30, 1000, 0, 1, 0),"
        " (62, 1, 4202, 20, 2000, 0, 1, 0)"}));
    const qint64 futuro = Relogio::agora().addDays(10).toSecsSinceEpoch();
    m_modelo.reset(modeloFixo({{futuro, 1, 0, 4201, 0, 30.0, 61}, {futuro, 1, 0, 4202, 0, 20.0, 62}}));
    FechamentoTeste d;
    d.IniciarPagtoParcelas({m_modelo->index(0, 0), m_modelo->index(1, 0)}, m_modelo.data(),
                           TipoFechamento::Parcelas);
    d.show();
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("60")));
    escolherFormaPagamento(&d, 1);
    driver.responder(QMessageBox::Ok);
    fechar(&d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    QCOMPARE(m_db->valor("select group_concat(concat_ws('|', id_pedido, valor, troco, modopagto)"
                         " order by id_pedido separator ' ') from formapagto").toString(),
             QStringLiteral("4201|30.00|0.00|1 4202|20.00|60.00|1"));
    QCOMPARE(contar("parcelamento", "pago=1"), 2);
}

// ---- kind 7 ---------------------------------------------------------------------------

void TstFechamentoFechar::contas()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into pedido (id_pedido, id_cliente, total, status, pagamento) values"
        " (5001, 1, 40, 16, 64), (5002, 1, 25, 16, 64)",
        "create table contagem (id int)",
        "create trigger contar_update after update on pedido for each row"
        " insert into contagem values (new.id_pedido)"}));
    m_gatilhos << QStringLiteral("contar_update");
    ServidorImpressaoTeste servidor(QStringLiteral("CAIXA1"));
    QVERIFY(servidor.ok());
    m_modelo.reset(modeloFixo({{5001, 40.0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0},
                               {5002, 25.0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0}}));
    FechamentoTeste d;
    d.IniciarPagtoContas({m_modelo->index(0, 0), m_modelo->index(0, 1), m_modelo->index(1, 0)},
                         m_modelo.data());
    d.show();
    escolherFormaPagamento(&d, 4);
    fechar(&d);
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    QVERIFY(d.getContaFechada());
    QCOMPARE(m_db->valor("select group_concat(id order by id) from contagem").toString(),
             QStringLiteral("5001,5002"));
    m_db->exec("drop table contagem");
    QCOMPARE(contar("pedido", "pagamento=4 and id_caixa=3 and user_caixa='caio'"), 2);
    // Each order its own payment row, so every reader of an order's payments sees it.
    QCOMPARE(m_db->valor("select group_concat(concat(id_pedido, '|', valor) order by id_pedido)"
                         " from formapagto").toString(),
             QStringLiteral("5001|40.00,5002|25.00"));
    QCOMPARE(m_db->valor("select texto from fila_impressao where tipo=11 and pedido=5002"
                         " and nummesa=1").toString(),
             QStringLiteral("Loja Teste\r\n\r\nPagamento efetuado: R$65.00\r\nData:31/01/26\r\n\r\n"));
    QTRY_VERIFY(servidor.avisado());
    QCOMPARE(servidor.avisos(), QByteArrayList{"CAIXA1:print"});
}

void TstFechamentoFechar::contasFalha_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("momento");
    QTest::addColumn<QString>("condicao");
    QTest::newRow("pedido do meio") << "pedido" << "before update" << "new.id_pedido=5102";
    QTest::newRow("pagamento do pedido do meio") << "formapagto" << "before insert"
                                                 << "new.id_pedido=5102";
    QTest::newRow("recibo na fila de impressão") << "fila_impressao" << "before insert" << "";
}

void TstFechamentoFechar::contasFalha()
{
    QFETCH(QString, tabela);
    QFETCH(QString, momento);
    QFETCH(QString, condicao);
    QVERIFY(m_db->exec(
        "insert into pedido (id_pedido, id_cliente, total, status, pagamento) values"
        " (5101, 1, 40, 16, 64), (5102, 1, 25, 16, 64), (5103, 1, 10, 16, 64)"));
    gatilho(tabela, momento, condicao);
    m_modelo.reset(modeloFixo({{5101, 40.0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0},
                               {5102, 25.0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0},
                               {5103, 10.0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0}}));
    FechamentoTeste d;
    d.IniciarPagtoContas({m_modelo->index(0, 0), m_modelo->index(1, 0), m_modelo->index(2, 0)},
                         m_modelo.data());
    d.show();
    escolherFormaPagamento(&d, 4);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    fechar(&d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagto de Conta"});
    QCOMPARE(driver.textos(), QStringList{"Erro no pagamento de Conta"});
    QVERIFY(!d.getContaFechada());
    QVERIFY(d.isVisible());
    QCOMPARE(contar("pedido", "pagamento=64"), 3);
    QCOMPARE(contar("formapagto"), 0);
    QCOMPARE(contar("fila_impressao"), 0);
}

// ---- sale kinds -------------------------------------------------------------------------

void TstFechamentoFechar::vendas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("usaVoucher");
    QTest::newRow("balcão") << int(TipoFechamento::Venda) << true;
    QTest::newRow("consignação") << int(TipoFechamento::VendaConsignado) << false;
    QTest::newRow("crediário") << int(TipoFechamento::VendaCrediario) << false;
}

void TstFechamentoFechar::vendas()
{
    QFETCH(int, tipo);
    QFETCH(bool, usaVoucher);
    QVERIFY(m_db->exec("insert into voucher (idVoucher, idCliente, data, uso, valor, usuario)"
                       " values (61, 1, '01/01/26 10:00', '', 10.00, 1)"));
    ModalDriver driver;
    if (usaVoucher)
        driver.responder(QMessageBox::Ok);
    m_modelo.reset(new QSqlQueryModel);
    if (tipo == TipoFechamento::VendaCrediario)
        gTipoLoja = 1;
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), tipo, 100, 1, QString(), false);
    d.show();
    if (tipo == TipoFechamento::VendaCrediario) {
        clicarBotao(&d, "radioButton_semEntrada");
    } else if (tipo == TipoFechamento::Venda) {
        escolherFormaPagamento(&d, 4);
    }
    fechar(&d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    QVERIFY(d.getContaFechada());
    // A counter sale hands its voucher to the sale's save, which marks it
    // used with the order: the dialog writes nothing.
    QCOMPARE(d.getIdVoucher(), usaVoucher ? 61 : 0);
    QCOMPARE(d.getVoucher(), usaVoucher ? 10.0 : 0.0);
    QCOMPARE(m_db->valor("select uso from voucher where idVoucher=61").toString(), QString());
    QCOMPARE(contar("pedido"), 0);
}

QTEST_MAIN(TstFechamentoFechar)
#include "tst_fechamentofechar.moc"
