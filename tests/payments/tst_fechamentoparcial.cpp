// The table's bill between its opening and its closing: a waiver stays with
// the bill once a partial payment was computed with it, "F12 Imprimir Conta"
// without a bill printer changes nothing, and a partial payment whose commit's
// answer is lost is checked until the server tells, never recorded twice.

#include "core/globais.h"
#include "data/conexao.h"
#include "data/queryutility_mesas.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QSqlQueryModel>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const QString kHost = QStringLiteral("CAIXA1");
// Long enough for the station's checker to count the server gone (about 3 s)
// while the commit waits for its answer.
const int kRetencaoMs = 8000;
const int kVoltaMs = 20000;

// The boxes' texts without the note on a cut session the server has not
// ended yet: whether it is told depends on how soon the server ends it.
QStringList semSessaoPresa(QStringList textos)
{
    static const QString nota = QStringLiteral("\nOs dados estão presos pela gravação interrompida"
                                               " desta estação");
    for (QString &t : textos) {
        const int i = t.indexOf(nota);
        if (i >= 0)
            t.truncate(i);
    }
    return textos;
}
} // namespace

Q_DECLARE_METATYPE(PerdaDoCommit)

class TstFechamentoParcial : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dispensaFicaComOParcial();
    void voucherFicaComOParcial_data();
    void voucherFicaComOParcial();
    void voucherDoParcialSemRespostaDoCommit_data();
    void voucherDoParcialSemRespostaDoCommit();
    void dispensaNaImpressao_data();
    void dispensaNaImpressao();
    void imprimirSemImpressora();
    void parcialSemRespostaDoCommit();
    void parcialRecusadoNaoMudaOFechamento();
    void contaSemRespostaDoCommit_data();
    void contaSemRespostaDoCommit();
    void bandeiraSoDoCartao_data();
    void bandeiraSoDoCartao();

private:
    // Table 7 with an order of `total`; its order's id.
    int mesa(double total);
    // The bill of table 7 as the sales screen's list has it.
    std::unique_ptr<FechamentoTeste> abrir();
    QString estado();
    // The program's connection through the relay; cleanup() goes direct again.
    bool peloRele(const ReleServidor &rele);
    bool digitarVoucher(FechamentoTeste *d, ModalDriver *driver, const QString &valor);

    int m_idPedido = 0;
};

void TstFechamentoParcial::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 6, 12), QTime(20, 30)), false, &erro),
             qPrintable(erro));
}

void TstFechamentoParcial::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
}

void TstFechamentoParcial::cleanup()
{
    Conexao::abrirPadrao(m_db->parametros());
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
}

bool TstFechamentoParcial::peloRele(const ReleServidor &rele)
{
    QString erro;
    const bool ok = rele.ok() && Conexao::abrirPadrao(rele.parametros(m_db->parametros()), &erro);
    if (!ok)
        qWarning("%s", qPrintable(erro));
    return ok;
}

bool TstFechamentoParcial::digitarVoucher(FechamentoTeste *d, ModalDriver *driver, const QString &valor)
{
    driver->responderDialogo(digitarKeypad(valor));
    clicarBotao(d, "pushButton_voucher");
    const bool ok = driver->aguardar() && driver->ok();
    if (!ok)
        qWarning("%s", qPrintable(driver->relatorio()));
    return ok;
}

int TstFechamentoParcial::mesa(double total)
{
    m_db->exec(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas)"
                              " values (7, 1, 2)"));
    const int idMesa = m_db->valor(QStringLiteral("select max(id_mesa) from mesa")).toInt();
    m_db->exec(QStringLiteral("insert into pedido (id_mesa, total, status) values (%1, %2, 1)")
                   .arg(idMesa)
                   .arg(total));
    m_idPedido = m_db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    return m_idPedido;
}

std::unique_ptr<FechamentoTeste> TstFechamentoParcial::abrir()
{
    auto *lista = new QSqlQueryModel;
    m_modelo.reset(lista);
    QueryUtility::LerMesas(nullptr, lista, 0);
    auto d = std::make_unique<FechamentoTeste>();
    d->IniciarTela(0, lista, TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    return d;
}

QString TstFechamentoParcial::estado()
{
    return m_db
        ->valor(QStringLiteral(
                    "select concat_ws('|', p.status, p.pagamento, p.servico, trim(coalesce(p.cpf, '')),"
                    " coalesce((select group_concat(valor) from formapagto f"
                    " where f.id_pedido=p.id_pedido), ''),"
                    " m.taxaservico, m.block, m.fechamento_mesa,"
                    " (select count(*) from fila_impressao))"
                    " from pedido p join mesa m on m.id_mesa=p.id_mesa where p.id_pedido=%1")
                    .arg(m_idPedido))
        .toString();
}

// Table 7, 93.50 with its fee of 9.35 waived and an advance of 40.00 by F3:
// the waiver is written with the payment, and the bill opened again shows it
// ticked, the fee line at 0.00 and 53.50 due.
void TstFechamentoParcial::dispensaFicaComOParcial()
{
    mesa(93.5);
    {
        std::unique_ptr<FechamentoTeste> d = abrir();
        QCOMPARE(filho<QLabel>(d.get(), "label_servico")->text(), QStringLiteral("9.35"));
        QTest::mouseClick(filho<QCheckBox>(d.get(), "checkBox_taxaServico"), Qt::LeftButton);
        QCOMPARE(filho<QLabel>(d.get(), "label_servico")->text(), QStringLiteral("0.00"));
        QCOMPARE(filho<QLabel>(d.get(), "label_total")->text(), QStringLiteral("93.50"));
        escolherFormaPagamento(d.get(), 4);
        ModalDriver driver;
        driver.responderDialogo(digitarKeypad(QStringLiteral("40")));
        clicarBotao(d.get(), "pushButton_pagtoParcial");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
        QVERIFY(!d->getContaFechada());
    }
    QCOMPARE(estado(), QStringLiteral("1|0|0.00||40.00|1|0|0|0"));

    std::unique_ptr<FechamentoTeste> d = abrir();
    auto *taxa = filho<QCheckBox>(d.get(), "checkBox_taxaServico");
    QVERIFY(taxa->isChecked());
    QCOMPARE(filho<QLabel>(d.get(), "label_valAntecip")->text(), QStringLiteral("40.00"));
    QCOMPARE(filho<QLabel>(d.get(), "label_servico")->text(), QStringLiteral("0.00"));
    QCOMPARE(filho<QLabel>(d.get(), "label_total")->text(), QStringLiteral("53.50"));
}

void TstFechamentoParcial::voucherFicaComOParcial_data()
{
    QTest::addColumn<double>("taxa");          // the service fee, %
    QTest::addColumn<double>("itens");
    QTest::addColumn<QString>("impresso");     // the voucher the printed bill had
    QTest::addColumn<QString>("aberta");       // the total at the opening
    QTest::addColumn<QString>("digitado");     // the voucher typed
    QTest::addColumn<QString>("comVoucher");   // the total with it
    QTest::addColumn<QString>("pago");
    QTest::addColumn<QString>("devido");       // due at the next opening
    QTest::newRow("10 %: voucher menor que o impresso")
        << 10.0 << 93.5 << "19.58" << "83.27" << "8.04" << "94.81" << "90" << "4.81";
    QTest::newRow("12 %: falta um centavo")
        << 12.0 << 93.5 << "19.58" << "85.14" << "8.05" << "96.67" << "96.66" << "0.01";
    QTest::newRow("10 % de centavo e meio: voucher sem impresso")
        << 10.0 << 33.35 << "0.00" << "36.69" << "1.99" << "34.70" << "34.69" << "0.01";
}

// Table 7, its bill printed with a voucher; opened again, another voucher is
// typed and paid in part: the voucher it was computed with is written with
// the payment, so the bill stays worth more than was paid, and what is due
// at the next opening is the rest.
void TstFechamentoParcial::voucherFicaComOParcial()
{
    QFETCH(double, taxa);
    QFETCH(double, itens);
    QFETCH(QString, impresso);
    QFETCH(QString, aberta);
    QFETCH(QString, digitado);
    QFETCH(QString, comVoucher);
    QFETCH(QString, pago);
    QFETCH(QString, devido);
    QVERIFY(m_db->exec(QStringLiteral("update loja set taxa_servico=%1").arg(taxa)));
    mesa(itens);
    QVERIFY(m_db->exec(QStringLiteral("update pedido set voucher=%2, desconto=%2 where id_pedido=%1")
                           .arg(m_idPedido).arg(impresso)));
    {
        std::unique_ptr<FechamentoTeste> d = abrir();
        QCOMPARE(filho<QLabel>(d.get(), "label_total")->text(), aberta);
        ModalDriver driver;
        QVERIFY(digitarVoucher(d.get(), &driver, digitado));
        QCOMPARE(filho<QLabel>(d.get(), "label_total")->text(), comVoucher);
        escolherFormaPagamento(d.get(), 4);
        driver.responderDialogo(digitarKeypad(pago));
        clicarBotao(d.get(), "pushButton_pagtoParcial");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    }
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', voucher, desconto) from pedido where id_pedido=%1")
                             .arg(m_idPedido)).toString(),
             digitado + QLatin1Char('|') + digitado);
    std::unique_ptr<FechamentoTeste> d = abrir();
    QCOMPARE(filho<QLabel>(d.get(), "label_valAntecip")->text(),
             QString::number(pago.toDouble(), 'f', 2));
    QCOMPARE(filho<QLabel>(d.get(), "label_total")->text(), devido);
}

void TstFechamentoParcial::voucherDoParcialSemRespostaDoCommit_data()
{
    QTest::addColumn<PerdaDoCommit>("perda");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<bool>("gravado");
    QTest::newRow("resposta retida")
        << PerdaDoCommit::Retida
        << QStringList{QStringLiteral("A conexão com o banco de dados caiu enquanto o pagamento parcial"
                                      " de R$90.00 era gravado: verificando se ele foi gravado,"
                                      " aguarde a resposta."),
                       QStringLiteral("O pagamento parcial de R$90.00 foi gravado.")}
        << true;
    QTest::newRow("conexão cortada antes do COMMIT")
        << PerdaDoCommit::Cortada
        << QStringList{QStringLiteral("A conexão com o banco de dados foi perdida. A operação não foi gravada.")}
        << false;
}

// The voucher typed and the partial payment computed with it go with one
// COMMIT: its answer lost, both are found kept or neither, and the bill
// opened again is never worth less than was paid on it.
void TstFechamentoParcial::voucherDoParcialSemRespostaDoCommit()
{
    QFETCH(PerdaDoCommit, perda);
    QFETCH(QStringList, textos);
    QFETCH(bool, gravado);
    mesa(93.5);
    QVERIFY(m_db->exec(QStringLiteral("update pedido set voucher=19.58, desconto=19.58 where id_pedido=%1")
                           .arg(m_idPedido)));
    ReleServidor rele;
    QVERIFY(peloRele(rele));
    {
        std::unique_ptr<FechamentoTeste> d = abrir();
        ModalDriver driver;
        QVERIFY(digitarVoucher(d.get(), &driver, QStringLiteral("8.04")));
        QCOMPARE(filho<QLabel>(d.get(), "label_total")->text(), QStringLiteral("94.81"));
        escolherFormaPagamento(d.get(), 4);
        perderCommit(rele, perda, kRetencaoMs);
        driver.responderDialogo(digitarKeypad(QStringLiteral("90")));
        for (int i = 0; i < textos.size(); ++i)
            driver.responder(QMessageBox::Ok);
        clicarBotao(d.get(), "pushButton_pagtoParcial");
        QVERIFY2(driver.aguardar(kVoltaMs + kRetencaoMs), qPrintable(driver.relatorio()));
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QVERIFY(commitPerdido(rele));
        QCOMPARE(semSessaoPresa(driver.textos()), textos);
    }
    Conexao::abrirPadrao(m_db->parametros());
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', voucher, desconto, (select coalesce(sum(valor), 0)"
                                        " from formapagto f where f.id_pedido=p.id_pedido)) from pedido p"
                                        " where id_pedido=%1").arg(m_idPedido)).toString(),
             gravado ? QStringLiteral("8.04|8.04|90.00") : QStringLiteral("19.58|19.58|0.00"));
    std::unique_ptr<FechamentoTeste> d = abrir();
    QCOMPARE(filho<QLabel>(d.get(), "label_total")->text(),
             gravado ? QStringLiteral("4.81") : QStringLiteral("83.27"));
}

void TstFechamentoParcial::dispensaNaImpressao_data()
{
    QTest::addColumn<QString>("outraEstacao");   // run once the fee is waived here
    QTest::addColumn<QStringList>("textos");     // the boxes of two "F12 Imprimir Conta"
    QTest::addColumn<bool>("fica");              // the dialog still open
    const QString naoFeito = QStringLiteral("\nA conta não foi impressa: nada foi gravado.");
    QTest::newRow("itens retirados: a dispensa deixaria a conta abaixo do pago")
        << "update pedido set total=85 where id_pedido=%1"
        << QStringList{"Itens desta conta foram retirados em outra estação: o total passou de "
                       "R$93.50 para R$85.00." + naoFeito + " A tela mostra a conta como está "
                       "agora: confira-a e escolha a forma de pagamento de novo.",
                       "Esta conta já tem R$100.00 pagos (pagamento parcial) e ficaria valendo "
                       "R$95.00 (itens, promoção, voucher, desconto, taxa de serviço e couvert): "
                       "uma conta não vale menos que o que já foi pago." + naoFeito
                       + " A dispensa foi desmarcada: confira a conta."}
        << true;
    QTest::newRow("pessoas mudadas: o couvert cobrado seria outro")
        << "update mesa set num_pessoas=1 where id_mesa=(select id_mesa from pedido"
           " where id_pedido=%1)"
        << QStringList{"O número de pessoas da mesa passou de 2 para 1 em outra estação." + naoFeito
                       + " Abra a conta de novo."}
        << false;
}

// Table 7, 93.50 + 9.35 of fee + 2 x 5.00 of cover, 100.00 paid in part, its
// fee waived in the closing dialog; another station then changes the bill.
// "F12 Imprimir Conta" writes the waiver only on the bill as it was charged
// and only while it is still worth what was paid.
void TstFechamentoParcial::dispensaNaImpressao()
{
    QFETCH(QString, outraEstacao);
    QFETCH(QStringList, textos);
    QFETCH(bool, fica);
    const bool couvertLigado = gCouvertLigado;
    const double valorCouvert = gValorCouvert;
    const auto volta = qScopeGuard([&] {
        gCouvertLigado = couvertLigado;
        gValorCouvert = valorCouvert;
    });
    gCouvertLigado = true;
    gValorCouvert = 5;
    mesa(93.5);
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, data)"
                                      " values (%1, 100, 1, 1)").arg(m_idPedido)));
    std::unique_ptr<FechamentoTeste> d = abrir();
    QTest::mouseClick(filho<QCheckBox>(d.get(), "checkBox_taxaServico"), Qt::LeftButton);
    QVERIFY(filho<QCheckBox>(d.get(), "checkBox_taxaServico")->isChecked());
    QCOMPARE(filho<QLabel>(d.get(), "label_total")->text(), QStringLiteral("3.50"));
    QVERIFY(m_db->exec(outraEstacao.arg(m_idPedido)));
    ModalDriver driver;
    for (int i = 0; i < textos.size(); ++i) {
        driver.responder(QMessageBox::Ok);
        clicarBotao(d.get(), "pushButton_imprimirrecibo");
    }
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), textos);
    QCOMPARE(estado(), QStringLiteral("1|0|0.00||100.00|0|0|0|0"));
    QCOMPARE(d->isVisible(), fica);
    if (fica) {
        // The bill as it stands, its fee charged.
        QVERIFY(!filho<QCheckBox>(d.get(), "checkBox_taxaServico")->isChecked());
        QCOMPARE(filho<QLabel>(d.get(), "label_servico")->text(), QStringLiteral("8.50"));
        QCOMPARE(filho<QLabel>(d.get(), "label_total")->text(), QStringLiteral("3.50"));
    }
}

// No printer of this station for the bill: a box names what to set; nothing
// is written (not even the CPF typed) and the dialog stays.
void TstFechamentoParcial::imprimirSemImpressora()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from lugar_prt")));
    mesa(93.5);
    const QString antes = estado();
    std::unique_ptr<FechamentoTeste> d = abrir();
    QTest::mouseClick(filho<QCheckBox>(d.get(), "checkBox_taxaServico"), Qt::LeftButton);
    filho<QLineEdit>(d.get(), "lineEdit_cpf")->setText(QStringLiteral("52998224725"));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicarBotao(d.get(), "pushButton_imprimirrecibo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Impressão"});
    QCOMPARE(driver.textos(),
             QStringList{"Nenhuma impressora de conta escolhida nesta estação: a conta não foi "
                         "impressa e nada foi gravado.\nEscolha a impressora na lista de "
                         "impressoras desta tela, acima de \"F1 Conta em aberto\" (um gerente ou "
                         "administrador pode mudá-la), e imprima de novo."});
    QVERIFY(d->isVisible());
    auto *timer = d->findChild<QTimer *>(QStringLiteral("timerFechar"));
    QVERIFY(timer && !timer->isActive());
    QCOMPARE(estado(), antes);
}

// The server keeps the partial payment but its answers stall once the commit
// passes (the tests' relay): the outcome is unknown, the cashier is told so,
// a second press meanwhile is refused, and once the server answers the
// payment is found kept: one row, the cashier told, the dialog closed.
void TstFechamentoParcial::parcialSemRespostaDoCommit()
{
    ReleServidor rele;
    QVERIFY(peloRele(rele));
    mesa(100);
    std::unique_ptr<FechamentoTeste> d = abrir();
    escolherFormaPagamento(d.get(), 4);
    rele.segurarAoVer("COMMIT", kRetencaoMs);

    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("30")));
    driver.responder(QMessageBox::Ok);
    clicarBotao(d.get(), "pushButton_pagtoParcial");
    QVERIFY2(driver.aguardar(kVoltaMs), qPrintable(driver.relatorio()));
    QCOMPARE(rele.gatilhos(), 1);
    QCOMPARE(driver.textos().value(0),
             QStringLiteral("A conexão com o banco de dados caiu enquanto o pagamento parcial de "
                            "R$30.00 era gravado: verificando se ele foi gravado, aguarde a "
                            "resposta."));

    // Pressed again while unknown: refused before any keypad.
    driver.responder(QMessageBox::Ok);
    clicarBotao(d.get(), "pushButton_pagtoParcial");
    QVERIFY2(driver.aguardar(kVoltaMs), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().value(1),
             QStringLiteral("Ainda não se sabe se o pagamento parcial de R$30.00 foi gravado: "
                            "aguarde a resposta do banco de dados."));
    QVERIFY(d->isVisible());

    driver.responder(QMessageBox::Ok);
    QVERIFY2(driver.aguardar(kVoltaMs + kRetencaoMs), qPrintable(driver.relatorio()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().mid(1),   // after the keypad
             (QStringList{"Pagamento Parcial", "Pagamento Parcial", "Pagamento Parcial"}));
    QCOMPARE(driver.textos().value(2),
             QStringLiteral("O pagamento parcial de R$30.00 foi gravado."));
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QVERIFY(!d->getContaFechada());
    QCOMPARE(m_db->valor(QStringLiteral("select concat(count(*), '|', sum(valor)) from formapagto"
                                        " where id_pedido=%1").arg(m_idPedido))
                 .toString(),
             QStringLiteral("1|30.00"));
    QCOMPARE(m_db->contar("gravacao_venda", QStringLiteral("id_pedido=%1").arg(m_idPedido)), 1);
}

void TstFechamentoParcial::contaSemRespostaDoCommit_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<PerdaDoCommit>("perda");
    QTest::addColumn<QStringList>("textos");   // the boxes after the confirmation
    QTest::addColumn<bool>("gravada");
    const QString incerta = QStringLiteral(
        "A conexão com o banco de dados caiu enquanto a conta era gravada: verificando se ela foi "
        "gravada, aguarde a resposta.");
    const QString gravadaDepois = QStringLiteral("A conta foi gravada.");
    const QString naoGravada = QStringLiteral(
        "A conexão com o banco de dados foi perdida. A operação não foi gravada.");
    for (const char *botao : {"pushButton_aberto", "pushButton_imprimirrecibo"}) {
        const QString b = QString::fromLatin1(botao);
        QTest::newRow(qPrintable(b + ": resposta retida"))
            << b << PerdaDoCommit::Retida << QStringList{incerta, gravadaDepois} << true;
        QTest::newRow(qPrintable(b + ": resposta perdida, servidor respondendo"))
            << b << PerdaDoCommit::SoNestaConexao << QStringList() << true;
        QTest::newRow(qPrintable(b + ": conexão cortada antes do COMMIT"))
            << b << PerdaDoCommit::Cortada << QStringList{naoGravada} << false;
    }
}

// Table 7 of 93.50 with 40.00 paid in part, charged to an account (F1) or its
// bill printed, the COMMIT's answer lost: told written only once known
// written, then the dialog goes on as after a save; written once.
void TstFechamentoParcial::contaSemRespostaDoCommit()
{
    QFETCH(QString, botao);
    QFETCH(PerdaDoCommit, perda);
    QFETCH(QStringList, textos);
    QFETCH(bool, gravada);
    const bool aberto = botao == QLatin1String("pushButton_aberto");
    QVERIFY(gravarConfigTeste(*m_db, 49, QStringLiteral("NAO")));
    mesa(93.5);
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, data)"
                                      " values (%1, 40, 1, 1)").arg(m_idPedido)));
    ReleServidor rele;
    QVERIFY(peloRele(rele));
    std::unique_ptr<FechamentoTeste> d = abrir();
    d->cliente.idCliente = 2;
    d->cliente.idEndereco = 21;
    perderCommit(rele, perda, kRetencaoMs);

    ModalDriver driver;
    if (aberto)
        driver.responderTexto(QStringLiteral("Sim"));
    for (int i = 0; i < textos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    clicarBotao(d.get(), qPrintable(botao));
    QVERIFY2(driver.aguardar(kVoltaMs + kRetencaoMs), qPrintable(driver.relatorio()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(commitPerdido(rele));
    QCOMPARE(semSessaoPresa(driver.textos().mid(aberto ? 1 : 0)), textos);
    // The print closes the dialog whatever its outcome, as before; F1 only
    // once the account took the bill.
    if (aberto)
        QCOMPARE(d->getContaAberto(), gravada);
    if (aberto && !gravada)
        QVERIFY(d->isVisible());
    else
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 5000);
    QCOMPARE(m_db->contar("gravacao_venda", QStringLiteral("id_pedido=%1").arg(m_idPedido)),
             gravada ? 1 : 0);
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', coalesce(pagamento, 0), (select count(*) from"
                                        " fila_impressao)) from pedido where id_pedido=%1")
                             .arg(m_idPedido))
                 .toString(),
             QStringLiteral("%1|%2").arg(aberto && gravada ? 64 : 0).arg(!aberto && gravada ? 1 : 0));
}

// A partial payment refused (its payment row refused by the server) leaves
// the dialog open with the closing's own payment: closed then, the bill is
// paid whole, not with the refused partial amount.
void TstFechamentoParcial::parcialRecusadoNaoMudaOFechamento()
{
    mesa(93.5);
    std::unique_ptr<FechamentoTeste> d = abrir();
    escolherFormaPagamento(d.get(), 4);
    ModalDriver driver;
    {
        GatilhosFalha gatilhos(*m_db);
        QVERIFY(gatilhos.criar("formapagto", "before insert"));
        driver.responderDialogo(digitarKeypad(QStringLiteral("40")));
        driver.responder(QMessageBox::Ok);
        clicarBotao(d.get(), "pushButton_pagtoParcial");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos().last(), QStringLiteral("Pagamento Parcial"));
    }
    QVERIFY(d->isVisible());
    QCOMPARE(m_db->contar("formapagto"), 0);

    clicarBotao(d.get(), "pushButton_fecharconta");
    QTRY_VERIFY_WITH_TIMEOUT(d->getContaFechada(), 5000);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor(QStringLiteral("select concat(count(*), '|', sum(valor)) from formapagto"
                                        " where id_pedido=%1").arg(m_idPedido))
                 .toString(),
             QStringLiteral("1|102.85"));
}

void TstFechamentoParcial::bandeiraSoDoCartao_data()
{
    QTest::addColumn<QList<int>>("formas");   // kinds chosen in turn
    QTest::addColumn<QString>("gravado");     // "kind:brand" of the partial payment
    QTest::newRow("cartão") << QList<int>{2} << "2:2";
    QTest::newRow("cartão, depois dinheiro") << QList<int>{2, 1} << "1:0";
    QTest::newRow("cartão, depois cheque") << QList<int>{2, 4} << "4:0";
}

// A partial payment of table 7 by the kind chosen last: a card's brand chosen
// before stays off a payment of another kind, which no card figure counts.
void TstFechamentoParcial::bandeiraSoDoCartao()
{
    QFETCH(QList<int>, formas);
    QFETCH(QString, gravado);
    mesa(100);
    std::unique_ptr<FechamentoTeste> d = abrir();
    for (int forma : formas) {
        ModalDriver driver;
        if (forma == 2)
            driver.responderDialogo([](QWidget *w) {
                auto *lista = w->findChild<QListView *>(QStringLiteral("listView_bandeiras"));
                emit lista->doubleClicked(lista->model()->index(1, 0));
            });
        else if (forma == 1)
            driver.responderDialogo(digitarKeypad(QStringLiteral("110")));
        escolherFormaPagamento(d.get(), forma);
        if (forma != 4)
            QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("40")));
    clicarBotao(d.get(), "pushButton_pagtoParcial");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QCOMPARE(m_db->valor(QStringLiteral("select group_concat(concat(modopagto, ':', id_bandeira))"
                                        " from formapagto where id_pedido=%1").arg(m_idPedido))
                 .toString(),
             gravado);
}

QTEST_MAIN(TstFechamentoParcial)
#include "tst_fechamentoparcial.moc"
