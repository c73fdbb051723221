#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_vouchers.h"
#include "payments/fechamentoconta.h"
#include "support/entregafixture.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/ruasfixture.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

namespace {
const QString kHost = QStringLiteral("CAIXA1");


// A split of the whole amount in one cash row.
std::function<void(QWidget *)> dividirTudo()
{
    return [](QWidget *w) {
        auto *modos = w->findChild<QComboBox *>(QStringLiteral("comboBox_modopagto"));
        modos->setCurrentIndex(modos->findData(1));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_inserir")),
                          Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")),
                          Qt::LeftButton);
    };
}

ClienteEscolhido beto()
{
    ClienteEscolhido c;
    c.idCliente = 2;
    c.idEndereco = 21;
    c.nome = QStringLiteral("Beto Cliente");
    c.fone = QStringLiteral("1122223333");
    c.celular = QStringLiteral("11977776666");
    c.rua = QStringLiteral("Rua das Flores");
    c.numero = QStringLiteral("12");
    c.bairro = QStringLiteral("Centro");
    return c;
}
} // namespace

class TstFechamentoAberto : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parcial_data();
    void parcial();
    void parcialRecusado_data();
    void parcialRecusado();
    void parcialFalhaGravacao();

    void mostrarParcial();
    void mostrarParcialSemPagamento();

    void imprimirConta_data();
    void imprimirConta();
    void imprimirContaCpf_data();
    void imprimirContaCpf();
    void imprimirContaVenda();

    void contaAberta_data();
    void contaAberta();
    void contaAbertaSenha_data();
    void contaAbertaSenha();
    void contaAbertaEscondida_data();
    void contaAbertaEscondida();
    void contaAbertaPeloSeletor();
    void contaAbertaComVoucher();
    void contaAbertaDaMesaGanhaCashback();

private:
    FechamentoTeste *mesa(double total, int numMesa = 7);
    FechamentoTeste *venda(int tipo);

    int m_idPedido = 0;
    int m_idMesa = 0;
    QString m_gatilho;
};

void TstFechamentoAberto::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 3, 2), QTime(21, 15)), true, &erro),
             qPrintable(erro));
}

void TstFechamentoAberto::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
}

void TstFechamentoAberto::cleanup()
{
    if (!m_gatilho.isEmpty())
        m_db->exec(QStringLiteral("drop trigger if exists %1").arg(m_gatilho));
    m_gatilho.clear();
}

FechamentoTeste *TstFechamentoAberto::mesa(double total, int numMesa)
{
    m_db->exec(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas)"
                              " values (%1, 1, 2)").arg(numMesa));
    m_idMesa = m_db->valor(QStringLiteral("select max(id_mesa) from mesa")).toInt();
    m_db->exec(QStringLiteral("insert into pedido (id_mesa, total, status, pagamento, servico,"
                              " id_caixa) values (%1, %2, 2, 4, 9, 5)")
                   .arg(m_idMesa)
                   .arg(total));
    m_idPedido = m_db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    m_modelo.reset(modeloFixo({{m_idMesa, numMesa, 0, 2, m_idPedido, total, 0.0, "", 0, 0.0}}));
    auto *d = new FechamentoTeste;
    d->IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    return d;
}

FechamentoTeste *TstFechamentoAberto::venda(int tipo)
{
    m_modelo.reset(new QSqlQueryModel);
    auto *d = new FechamentoTeste;
    d->IniciarTela(0, m_modelo.data(), tipo, 100, 0, QString(), false);
    d->show();
    return d;
}

// ---- F3 partial payment ----------------------------------------------------------

void TstFechamentoAberto::parcial_data()
{
    QTest::addColumn<int>("forma");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("negativo vira positivo") << 4 << "-30" << "30.00|4";
    // The bill is 110.00 with its fee: a payment past the items is a part of it.
    QTest::newRow("um centavo abaixo da conta") << 4 << "109.99" << "109.99|4";
    QTest::newRow("com divisão escolhida") << 16 << "30" << "30.00|16";
}

void TstFechamentoAberto::parcial()
{
    QFETCH(int, forma);
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    QScopedPointer<FechamentoTeste> d(mesa(100));
    ModalDriver driver;
    if (forma == 16)
        driver.responderDialogo(dividirTudo());
    escolherFormaPagamento(d.data(), forma);
    driver.responderDialogo(digitarKeypad(digitado));
    clicarBotao(d.data(), "pushButton_pagtoParcial");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor(QStringLiteral("select group_concat(concat(valor, '|', modopagto))"
                                        " from formapagto where id_pedido=%1").arg(m_idPedido))
                 .toString(),
             gravado);
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QVERIFY(!d->getContaFechada());
}

void TstFechamentoAberto::parcialRecusado_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("igual à conta") << 0 << "Pagamento Parcial" << "Valor superior ou igual ao restante!";
    QTest::newRow("acima da conta") << 4 << "Pagamento Parcial" << "Valor superior ou igual ao restante!";
    QTest::newRow("varejo") << 1 << "Erro" << "Válido somente para Alimentação";
    QTest::newRow("venda") << 2 << "Pagamento Parcial" << "Válido somente para mesas!";
    QTest::newRow("sem forma") << 3 << "Pagamento Parcial" << "Favor Selecionar modo de pagamento!";
}

void TstFechamentoAberto::parcialRecusado()
{
    QFETCH(int, caso);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    if (caso == 1)
        gTipoLoja = 1;
    QScopedPointer<FechamentoTeste> d(caso == 2 ? venda(TipoFechamento::Venda) : mesa(100));
    if (caso != 3)
        escolherFormaPagamento(d.data(), 4);
    ModalDriver driver;
    // 100.00 of items and 10.00 of fee: the bill, or more, is no partial payment.
    if (caso == 0 || caso == 4)
        driver.responderDialogo(digitarKeypad(caso == 0 ? QStringLiteral("110")
                                                        : QStringLiteral("150")));
    driver.responder(QMessageBox::Ok);
    // The button is hidden outside a table bill; the slot still answers.
    QMetaObject::invokeMethod(d.data(), "on_pushButton_pagtoParcial_clicked");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), titulo);
    QCOMPARE(driver.textos().last(), texto);
    QCOMPARE(m_db->contar(QStringLiteral("formapagto")), 0);
    QVERIFY(d->isVisible());
}

void TstFechamentoAberto::parcialFalhaGravacao()
{
    QScopedPointer<FechamentoTeste> d(mesa(100));
    escolherFormaPagamento(d.data(), 4);
    m_gatilho = QStringLiteral("falha_formapagto");
    QVERIFY(m_db->exec(QStringLiteral("create trigger falha_formapagto before insert on formapagto"
                                      " for each row signal sqlstate '45000'")));
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("30")));
    driver.responder(QMessageBox::Ok);
    clicarBotao(d.data(), "pushButton_pagtoParcial");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Pagamento Parcial"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    auto *timer = d->findChild<QTimer *>(QStringLiteral("timerFechar"));
    QVERIFY(timer && !timer->isActive());
    QVERIFY(d->isVisible());
}

// ---- F2 ---------------------------------------------------------------------------------

void TstFechamentoAberto::mostrarParcial()
{
    m_db->exec("insert into mesa (num_mesa, abertura_mesa, num_pessoas) values (7, 1, 2)");
    m_idMesa = m_db->valor("select max(id_mesa) from mesa").toInt();
    m_db->exec(QStringLiteral("insert into pedido (id_mesa, total, status) values (%1, 120, 1)")
                   .arg(m_idMesa));
    m_idPedido = m_db->valor("select max(id_pedido) from pedido").toInt();
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, data)"
                                      " values (%1, 30, 1, %2), (%1, 20, 2, %2)")
                           .arg(m_idPedido)
                           .arg(Relogio::agoraSegundos() - 600)));
    m_modelo.reset(modeloFixo({{m_idMesa, 7, 0, 2, m_idPedido, 120.0, 0.0, "", 0, 0.0}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    d.show();
    QStringList rotulos, linhas, cabecalhos;
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        for (const char *nome : {"label_mesa", "label_total", "label_antecipado", "label_restante"})
            rotulos << w->findChild<QLabel *>(QLatin1String(nome))->text();
        auto *tabela = w->findChild<QTableView *>(QStringLiteral("tableView_pagtoParcial"));
        QAbstractItemModel *m = tabela->model();
        for (int c = 0; c < m->columnCount(); ++c)
            cabecalhos << m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList celulas;
            for (int c = 0; c < m->columnCount(); ++c)
                celulas << qobject_cast<QStyledItemDelegate *>(tabela->itemDelegateForColumn(c))
                               ->displayText(m->index(r, c).data(), QLocale())
                               .trimmed();
            linhas << celulas.join(QLatin1Char('|'));
        }
        fecharDialogo()(w);
    });
    clicarBotao(&d, "pushButton_imprParcial");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagamento Parcial"});
    // The bill with its 12.00 of fee, and what the closing still asks.
    QCOMPARE(rotulos, (QStringList{"Mesa 7", "R$132.00", "R$50.00", "R$82.00"}));
    QCOMPARE(cabecalhos, (QStringList{"Data", "Valor (R$)", "Modo Pagto"}));
    QCOMPARE(linhas.size(), 2);
    QVERIFY2(linhas.at(0).startsWith(QStringLiteral("02/03/26 21:05|")), qPrintable(linhas.at(0)));
    QVERIFY(linhas.at(0).endsWith(QStringLiteral("|DINHEIRO")));
    QVERIFY(linhas.at(1).endsWith(QStringLiteral("|CARTÃO")));
}

void TstFechamentoAberto::mostrarParcialSemPagamento()
{
    QScopedPointer<FechamentoTeste> d(mesa(120));
    ModalDriver driver;
    clicarBotao(d.data(), "pushButton_imprParcial");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.registros().isEmpty());
}

// ---- F12 ---------------------------------------------------------------------------------

void TstFechamentoAberto::imprimirConta_data()
{
    QTest::addColumn<bool>("recusada");   // the bill's print job refused
    QTest::newRow("impressa") << false;
    QTest::newRow("trabalho de impressão recusado") << true;
}

void TstFechamentoAberto::imprimirConta()
{
    QFETCH(bool, recusada);
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
    QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
    QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("10")));
    ServidorImpressaoTeste servidor(QStringLiteral("CAIXA1"));
    QVERIFY(servidor.ok());
    m_db->exec("insert into mesa (num_mesa, abertura_mesa, num_pessoas) values (7, 1, 2)");
    m_idMesa = m_db->valor("select max(id_mesa) from mesa").toInt();
    m_db->exec(QStringLiteral("insert into pedido (id_mesa, total, status, pagamento, servico,"
                              " id_caixa) values (%1, 80, 2, 4, 9, 5)").arg(m_idMesa));
    m_idPedido = m_db->valor("select max(id_pedido) from pedido").toInt();
    QVERIFY(m_db->exec(QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente)"
                                      " values ('%1', %2, 1), ('OUTRA', %2, 2)")
                           .arg(kHost)
                           .arg(m_idPedido)));
    m_modelo.reset(modeloFixo({{m_idMesa, 7, 0, 2, m_idPedido, 80.0, 0.0, "", 0, 0.0}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    d.show();
    GatilhosFalha gatilhos(*m_db);
    ModalDriver driver;
    if (recusada) {
        QVERIFY(gatilhos.criar("fila_impressao", "before insert"));
        driver.responder(QMessageBox::Ok);
    }
    clicarBotao(&d, "pushButton_imprimirrecibo");
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 2000);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), recusada ? QStringList{"Erro na gravação de dados!!!"} : QStringList());
    QVERIFY(!d.getContaFechada());
    // Refused, the bill's figures and the cashback are as they were.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', status, pagamento, servico,"
                                        " id_caixa) from pedido where id_pedido=%1").arg(m_idPedido))
                 .toString(),
             recusada ? QStringLiteral("2|4|9.00|5") : QStringLiteral("1|0|0.00|0"));
    QCOMPARE(m_db->contar("fila_impressao", QStringLiteral("tipo=3 and pedido=%1 and nummesa=7")
                                                .arg(m_idPedido)),
             recusada ? 0 : 1);
    QCOMPARE(m_db->contar("mesa", "block=1"), recusada ? 0 : 1);
    QCOMPARE(m_db->contar("cashback", QStringLiteral("idCliente=1 and idPedido=%1 and valor=8.00")
                                          .arg(m_idPedido)),
             recusada ? 0 : 1);
    QCOMPARE(m_db->contar("clienteCash", QStringLiteral("hostname='%1'").arg(kHost)),
             recusada ? 1 : 0);
    QCOMPARE(m_db->contar("clienteCash"), recusada ? 2 : 1);
    QTRY_VERIFY(servidor.avisado());
    QCOMPARE(servidor.avisos(), QByteArrayList{"CAIXA1:print"});
}

void TstFechamentoAberto::imprimirContaCpf_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("valido");
    QTest::newRow("inválido") << "12345678900" << false;
    QTest::newRow("válido") << "12345678909" << true;
}

void TstFechamentoAberto::imprimirContaCpf()
{
    QFETCH(QString, cpf);
    QFETCH(bool, valido);
    QScopedPointer<FechamentoTeste> d(mesa(80));
    filho<QLineEdit>(d.data(), "lineEdit_cpf")->setText(cpf);
    ModalDriver driver;
    if (!valido)
        driver.responder(QMessageBox::Ok);
    clicarBotao(d.data(), "pushButton_imprimirrecibo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (!valido) {
        QCOMPARE(driver.titulos(), QStringList{"CPF"});
        QCOMPARE(driver.textos(), QStringList{"Erro na digitação de CPF/CNPJ!"});
        QCOMPARE(m_db->contar("pedido", "status=2 and pagamento=4"), 1);
        QCOMPARE(m_db->contar("fila_impressao"), 0);
        QVERIFY(d->isVisible());
    } else {
        QCOMPARE(m_db->valor(QStringLiteral("select cpf from pedido where id_pedido=%1")
                                 .arg(m_idPedido)).toString(),
                 cpf);
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    }
}

void TstFechamentoAberto::imprimirContaVenda()
{
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::Venda));
    QMetaObject::invokeMethod(d.data(), "on_pushButton_imprimirrecibo_clicked");
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    QCOMPARE(m_db->contar("pedido"), 0);
}

// ---- F1 ------------------------------------------------------------------------------------

void TstFechamentoAberto::contaAberta_data()
{
    QTest::addColumn<bool>("naMesa");
    QTest::addColumn<bool>("escolhe");
    QTest::addColumn<bool>("confirma");
    QTest::newRow("mesa") << true << true << true;
    QTest::newRow("venda") << false << true << true;
    QTest::newRow("não confirmada") << true << true << false;
    QTest::newRow("sem cliente") << true << false << true;
}

void TstFechamentoAberto::contaAberta()
{
    QFETCH(bool, naMesa);
    QFETCH(bool, escolhe);
    QFETCH(bool, confirma);
    QVERIFY(gravarConfigTeste(*m_db, 49, QStringLiteral("NAO")));
    gTipoUsuario = 64;   // a waiter needs no password when tag 49 is not "SIM"
    QScopedPointer<FechamentoTeste> d(naMesa ? mesa(100) : venda(TipoFechamento::Venda));
    if (escolhe)
        d->cliente = beto();
    ModalDriver driver;
    if (escolhe)
        driver.responderTexto(confirma ? QStringLiteral("Sim") : QStringLiteral("Não"));
    clicarBotao(d.data(), "pushButton_aberto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d->clientesPedidos, 1);
    if (escolhe) {
        // What the account will owe: the table's bill with its fee.
        QCOMPARE(driver.titulos(), QStringList{"Conta em aberto"});
        QCOMPARE(driver.textos(),
                 QStringList{"Cliente: Beto Cliente\nFone: 1122223333 Celular: 11977776666\n"
                             "Rua: Rua das Flores, 12 - Centro\nValor: R$"
                             + QString(naMesa ? "110.00" : "100.00") + "\n"});
    }
    const bool aberta = escolhe && confirma;
    QCOMPARE(d->getContaAberto(), aberta);
    QCOMPARE(d->getContaFechada(), aberta);
    QCOMPARE(d->isVisible(), !aberta);
    if (aberta) {
        QCOMPARE(d->getModoPagto(), 64);
        QCOMPARE(d->getIdCliente(), 2);
        QCOMPARE(d->getIdEndereco(), 21);
    }
    if (naMesa) {
        QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', pagamento, status, id_cliente,"
                                            " id_endereco) from pedido where id_pedido=%1")
                                 .arg(m_idPedido))
                     .toString(),
                 aberta ? QStringLiteral("64|16|2|21") : QStringLiteral("4|2|0|0"));
        // The account owes what the question asked.
        if (aberta)
            QCOMPARE(m_db->valor(QStringLiteral("select total+servico-desconto-voucher from pedido"
                                                " where id_pedido=%1").arg(m_idPedido))
                         .toDouble(),
                     110.0);
        QCOMPARE(m_db->contar("mesa", QStringLiteral("block=1 and fechamento_mesa=%1")
                                          .arg(Relogio::agoraSegundos())),
                 aberta ? 1 : 0);
        QCOMPARE(m_db->contar("mesa"), 1);
    } else {
        QCOMPARE(m_db->contar("pedido"), 0);
    }
}

void TstFechamentoAberto::contaAbertaSenha_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("certa");
    QTest::newRow("errada") << "nada" << false;
    QTest::newRow("certa") << "gerente1" << true;
}

void TstFechamentoAberto::contaAbertaSenha()
{
    QFETCH(QString, senha);
    QFETCH(bool, certa);
    QVERIFY(gravarConfigTeste(*m_db, 49, QStringLiteral("SIM")));
    QScopedPointer<FechamentoTeste> d(mesa(100));
    ModalDriver driver;
    driver.responderDialogo(digitarSenha(QStringLiteral("bia"), senha));
    if (!certa)
        driver.responder(QMessageBox::Ok);
    clicarBotao(d.data(), "pushButton_aberto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().first().classe, QStringLiteral("PassWord"));
    if (!certa) {
        QCOMPARE(driver.titulos().last(), QStringLiteral("Conta em Aberto"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
    }
    QCOMPARE(d->clientesPedidos, certa ? 1 : 0);
}

void TstFechamentoAberto::contaAbertaEscondida_data()
{
    QTest::addColumn<int>("tipo");
    QTest::newRow("consignado") << int(TipoFechamento::Consignado);
    QTest::newRow("parcela") << int(TipoFechamento::Parcela);
    QTest::newRow("várias parcelas") << int(TipoFechamento::Parcelas);
    QTest::newRow("contas") << int(TipoFechamento::Contas);
}

void TstFechamentoAberto::contaAbertaEscondida()
{
    QFETCH(int, tipo);
    const qint64 futuro = Relogio::agora().addDays(5).toSecsSinceEpoch();
    FechamentoTeste d;
    switch (tipo) {
    case TipoFechamento::Consignado:
        m_modelo.reset(modeloFixo({{1, futuro, 0, 10.0, 0.0, 1}}));
        d.IniciarTela(0, m_modelo.data(), tipo, 0, 0, QString(), false);
        break;
    case TipoFechamento::Parcela:
        m_modelo.reset(modeloFixo({{futuro, 1, 0, 1, 0, 10.0, 1}}));
        d.IniciarTela(0, m_modelo.data(), tipo, 0, 0, QString(), false);
        break;
    case TipoFechamento::Parcelas:
        m_modelo.reset(modeloFixo({{futuro, 1, 0, 1, 0, 10.0, 1}}));
        d.IniciarPagtoParcelas({m_modelo->index(0, 0)}, m_modelo.data(), tipo);
        break;
    default:
        m_modelo.reset(modeloFixo({{1, 10.0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0}}));
        d.IniciarPagtoContas({m_modelo->index(0, 0)}, m_modelo.data());
        break;
    }
    QVERIFY(filho<QPushButton>(&d, "pushButton_aberto")->isHidden());
}

// A counter sale left on the customer's account with the voucher taken off
// the bill hands the voucher to the sale's save, which spends it.
void TstFechamentoAberto::contaAbertaComVoucher()
{
    QVERIFY(gravarConfigTeste(*m_db, 49, QStringLiteral("NAO")));
    QVERIFY(m_db->exec("insert into voucher (idVoucher, idCliente, data, uso, valor, usuario)"
                       " values (61, 2, '01/01/26 10:00', '', 10.00, 1)"));
    gTipoUsuario = 64;
    m_modelo.reset(new QSqlQueryModel);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // the voucher offered at the opening
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Venda, 100, 2, QString(), false);
    d.show();
    d.cliente = beto();
    driver.responderTexto(QStringLiteral("Sim"));
    clicarBotao(&d, "pushButton_aberto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(d.getContaAberto());
    QCOMPARE(d.getVoucher(), 10.0);
    QCOMPARE(d.getIdVoucher(), 61);
}

QTEST_MAIN(TstFechamentoAberto)
// The open account runs the customer picker itself: the bill goes on the
// customer and the address chosen there.
void TstFechamentoAberto::contaAbertaPeloSeletor()
{
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    QVERIFY(definirTaxaPorBairro(true));
    QVERIFY(m_db->exec(QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values"
                                      " (40, 'MARIA SILVA', '1133335555', '11988887777')")));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into endereco (id_endereco, id_cliente, rua, numero, bloco, apto, bairro, cep, cidade,"
        " estado, bai_nu_sequencial, log_nu_sequencial, id_ruacondo, numruacondo, ativo, coord, km)"
        " values (41, 40, 'Rua das Acácias', '10', '', '', 'Centro', '19990001', 'Vila Fictícia',"
        " 'SP', 7001, %1, 0, '', 1, '', 0)").arg(chaveRua(5001))));
    QVERIFY(gravarConfigTeste(*m_db, 49, QStringLiteral("NAO")));
    gTipoUsuario = 64;
    QScopedPointer<FechamentoTeste> d(mesa(100));
    d->seletorReal = true;

    ModalDriver driver;
    QString classe;
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(QStringLiteral("MARIA"));
        QMetaObject::invokeMethod(w, "SearchData");
        QTest::keyClick(w, Qt::Key_Return);
    });
    driver.responderTexto(QStringLiteral("Sim"));
    clicarBotao(d.data(), "pushButton_aberto");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QStringLiteral("Cliente"));
    QCOMPARE(driver.textos().mid(1),
             QStringList{"Cliente: MARIA SILVA\nFone: 1133335555 Celular: 11988887777\n"
                         "Rua: Rua das Acácias, 10 - Centro\nValor: R$100.00\n"});
    QVERIFY(d->getContaAberto());
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', pagamento, status, id_cliente,"
                                        " id_endereco) from pedido where id_pedido=%1")
                             .arg(m_idPedido))
                 .toString(),
             QStringLiteral("64|16|40|41"));
}

// A table's bill printed for Beto (its 10 % written, not yet his) and then put
// on an account: the bill counts as paid, so the credit is his to spend.
void TstFechamentoAberto::contaAbertaDaMesaGanhaCashback()
{
    QVERIFY(gravarConfigTeste(*m_db, 49, QStringLiteral("NAO")));
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
    QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
    QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("10")));
    gTipoUsuario = 64;
    QScopedPointer<FechamentoTeste> d(mesa(100));
    QVERIFY(m_db->exec(QStringLiteral("insert into cashback (idCliente, idPedido, valor,"
                                      " dataCriacao, dataUso) values (2, %1, 10, %2, 0)")
                           .arg(m_idPedido)
                           .arg(Relogio::agoraSegundos())));
    const QString dias = QStringLiteral("30"), ligado = QStringLiteral("1");
    QCOMPARE(QueryUtility::LerValorCashback(dias, {2}, ligado), 0.0);
    d->cliente = beto();
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    clicarBotao(d.data(), "pushButton_aberto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(d->getContaAberto());
    QCOMPARE(QueryUtility::LerValorCashback(dias, {2}, ligado), 10.0);
    QCOMPARE(m_db->contar("cashback", QStringLiteral("idPedido=%1").arg(m_idPedido)), 1);
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("0")));
}

#include "tst_fechamentoaberto.moc"
