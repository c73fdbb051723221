// A table bill closed with its coupon emitted by the standard SAT library
// (stand-in): the coupon, its row and its receipt job go with the bill's
// commit, and the print server hears of the receipt only after that commit.

#include "core/globais.h"
#include "data/queryutility_mesas.h"
#include "fiscal/bibliotecasat.h"
#include "payments/fechamentoconta.h"
#include "support/esperabloqueio.h"
#include "support/fechamentofixture.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/releservidor.h"
#include "support/satteste.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QJsonObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <thread>

namespace {

QSqlDatabase conexao(const QString &nome, const QString &banco)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
    db.setHostName(TestDatabase::host());
    db.setPort(TestDatabase::porta());
    db.setUserName(TestDatabase::usuario());
    db.setPassword(TestDatabase::senha());
    db.setDatabaseName(banco);
    return db;
}

// The bill-closing dialog whose emission runs `aoEmitir` once, after the coupon.
class FechamentoAposCupom : public FechamentoConta
{
public:
    using FechamentoConta::FechamentoConta;
    std::function<void()> aoEmitir;

protected:
    bool emitirCupomFiscal(int idPedido, double valor, const EnderecoImpressora &impressora,
                           bool imprimir, const QString &documento, CupomEmitido *emitido) override
    {
        const bool iniciado = FechamentoConta::emitirCupomFiscal(idPedido, valor, impressora,
                                                                 imprimir, documento, emitido);
        if (aoEmitir)
            std::exchange(aoEmitir, nullptr)();
        return iniciado;
    }
};

} // namespace

class TstFechamentoCupom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void avisoDepoisDoCommit();
    void commitRecusado();
    void respostaRetida();
    void parcialDuranteOCupom();
    void dispositivoDemorado();

private:
    // An order of 12.00 on open table 12; its table's id in *idMesa.
    int pedidoNaMesa(int *idMesa);

    std::unique_ptr<GlobaisFechamento> m_globais;
    std::unique_ptr<EstacaoSat> m_sat;
    std::unique_ptr<QTemporaryDir> m_cupons;
    ServidorImpressaoTeste m_servidor{ServidorImpressaoTeste::SemRegistro(), QStringLiteral("caixa-1")};
};

void TstFechamentoCupom::initTestCase()
{
    m_globais.reset(new GlobaisFechamento);
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), m_sat->pasta(), "libsat"));
    QVERIFY(m_servidor.ok());
    QString erro;
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    QVERIFY(m_sat->db().exec(QStringList{
        "delete from modo_pag", "delete from sat_modpag", "delete from impressoras",
        "delete from lugar_prt", "delete from servidores",
        "insert into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo) values"
        " (1, 'Dinheiro', 1, 1, 1), (4, 'Cheque', 4, 2, 1)",
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1), (4, 2)",
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname) values"
        " (7, 'cupom', 'Cupom', 'caixa-1')",
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (8, 'caixa-1', 7)",
        QStringLiteral("insert into servidores (hostname, ip, porta) values"
                       " ('caixa-1', '127.0.0.1', '%1')")
            .arg(m_servidor.porta())}));
    QVERIFY(m_sat->prepararEmissao(m_cupons));
    gTipoUsuario = 4;
    gTipoLoja = 0;
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gCouvertLigado = false;
    gImprimeCupom = true;
    gModoSpooler = 3;
}

void TstFechamentoCupom::cleanupTestCase()
{
    gDirCupons.clear();
    gAmbienteSat.clear();
    m_sat.reset();
    m_globais.reset();
}

// Another session holds the print-server table, so the notice's look-up of
// the server waits there; meanwhile a third session reads what the bill has
// committed, then lets the notice go.
void TstFechamentoCupom::avisoDepoisDoCommit()
{
    TestDatabase &db = m_sat->db();
    const int idPedido =
        PedidoCupom::inserirPedido({{5, 10, "2", "6.00", 1}}, QStringLiteral("12.00"));
    QVERIFY(idPedido > 0);
    QVERIFY(db.exec("insert into mesa (num_mesa, abertura_mesa, num_pessoas) values (12, 1, 2)"));
    const int idMesa = db.valor("select max(id_mesa) from mesa").toInt();
    QVERIFY(db.exec(QStringLiteral("update pedido set id_mesa=%1, status=1, pagamento=1"
                                   " where id_pedido=%2")
                        .arg(idMesa)
                        .arg(idPedido)));
    const int sessaoTela = db.valor("select connection_id()").toInt();
    QVERIFY(sessaoTela > 0);

    const QString banco = db.nome();
    std::atomic<int> estado{0};   // 1 table held, 2 released, -1 failed
    QString visto;                // what was committed when the notice looked up its server
    std::thread outra([&]() {
        {
            QSqlDatabase trava = conexao(QStringLiteral("trava"), banco);
            QSqlDatabase leitura = conexao(QStringLiteral("leitura"), banco);
            QSqlQuery travar(trava);
            if (!trava.open() || !leitura.open()
                || !travar.exec(QStringLiteral("lock tables servidores write"))) {
                estado = -1;
            } else {
                estado = 1;
                // Until the screen's session waits on the table, or a while, to never hang.
                const QDeadlineTimer prazo(20000);
                bool esperando = false;
                while (!esperando && !prazo.hasExpired()) {
                    QSqlQuery espera(leitura);
                    espera.prepare(QStringLiteral(
                        "select count(*) from information_schema.processlist"
                        " where id=:id and state like 'Waiting for table%'"));
                    espera.bindValue(QStringLiteral(":id"), sessaoTela);
                    esperando = espera.exec() && espera.next() && espera.value(0).toInt() > 0;
                    if (!esperando)
                        QThread::msleep(20);
                }
                QSqlQuery ler(leitura);
                ler.prepare(QStringLiteral(
                    "select concat_ws('|', status,"
                    " (select count(*) from sat_venda where pedido=:a and status=1),"
                    " (select count(*) from fila_impressao where pedido=:b and tipo=1))"
                    " from pedido where id_pedido=:c"));
                ler.bindValue(QStringLiteral(":a"), idPedido);
                ler.bindValue(QStringLiteral(":b"), idPedido);
                ler.bindValue(QStringLiteral(":c"), idPedido);
                if (esperando && ler.exec() && ler.next())
                    visto = ler.value(0).toString();
                travar.exec(QStringLiteral("unlock tables"));
            }
            trava.close();
            leitura.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("trava"));
        QSqlDatabase::removeDatabase(QStringLiteral("leitura"));
        if (estado == 1)
            estado = 2;
    });
    while (estado == 0)
        QThread::msleep(5);

    std::unique_ptr<QSqlQueryModel> modelo(
        modeloFixo({{idMesa, 12, 0, 2, idPedido, 12.0, 0.0, "", 0, 0.0}}));
    FechamentoConta tela(nullptr);
    ModalDriver driver;
    if (estado == 1) {
        tela.IniciarTela(0, modelo.get(), TipoFechamento::Mesa, 0, 0, QString(), true);
        tela.show();
        escolherFormaPagamento(&tela, 4);
        clicarBotao(&tela, "pushButton_fecharconta");
    }
    outra.join();
    QCOMPARE(int(estado), 2);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(tela.getContaFechada());
    // The bill closed, the coupon recorded and its receipt queued: all committed.
    QCOMPARE(visto, QStringLiteral("16|1|1"));

    QTRY_VERIFY(m_servidor.avisado());
    QCOMPARE(m_servidor.avisos(), QByteArrayList{"caixa-1:print"});
}

int TstFechamentoCupom::pedidoNaMesa(int *idMesa)
{
    TestDatabase &db = m_sat->db();
    const int idPedido =
        PedidoCupom::inserirPedido({{5, 10, "2", "6.00", 1}}, QStringLiteral("12.00"));
    if (idPedido <= 0
        || !db.exec("insert into mesa (num_mesa, abertura_mesa, num_pessoas) values (12, 1, 2)"))
        return 0;
    *idMesa = db.valor("select max(id_mesa) from mesa").toInt();
    if (!db.exec(QStringLiteral("update pedido set id_mesa=%1, status=1, pagamento=1"
                                " where id_pedido=%2")
                     .arg(*idMesa)
                     .arg(idPedido)))
        return 0;
    return idPedido;
}

// The bill's commit is refused once its coupon is out (the connection killed):
// the cashier is told, the coupon is cancelled on the device, and the button
// pressed again closes the bill with one valid coupon.
void TstFechamentoCupom::commitRecusado()
{
    TestDatabase &db = m_sat->db();
    QVERIFY(m_sat->roteiro().definir(QJsonObject()));
    // The device's calls of this test.
    const int antes = m_sat->roteiro().funcoes().size();
    int idMesa = 0;
    const int idPedido = pedidoNaMesa(&idMesa);
    QVERIFY(idPedido > 0);
    const qlonglong sessaoTela = db.valor("select connection_id()").toLongLong();
    const QString banco = db.nome();

    std::unique_ptr<QSqlQueryModel> modelo(
        modeloFixo({{idMesa, 12, 0, 2, idPedido, 12.0, 0.0, "", 0, 0.0}}));
    FechamentoAposCupom tela(nullptr);
    tela.aoEmitir = [&] {
        {
            QSqlDatabase outra = conexao(QStringLiteral("outra"), banco);
            QVERIFY(outra.open());
            QVERIFY(QSqlQuery(outra).exec(QStringLiteral("kill %1").arg(sessaoTela)));
            QVERIFY(QTest::qWaitFor([&] {
                QSqlQuery lista(outra);
                return lista.exec(QStringLiteral("select count(*) from information_schema.processlist"
                                                 " where id=%1").arg(sessaoTela))
                       && lista.next() && lista.value(0).toInt() == 0;
            }, 10000));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outra"));
    };
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    tela.IniciarTela(0, modelo.get(), TipoFechamento::Mesa, 0, 0, QString(), true);
    tela.show();
    escolherFormaPagamento(&tela, 4);
    clicarBotao(&tela, "pushButton_fecharconta");
    QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Fechamento de Conta", "Cupom Fiscal"}));
    QCOMPARE(m_sat->roteiro().funcoes().mid(antes),
             (QStringList{"EnviarDadosVenda", "CancelarUltimaVenda"}));
    const QString cancelado = m_sat->roteiro().chamadas().at(antes + 1).value(3);
    QCOMPARE(driver.textos().value(1),
             QStringLiteral("A venda não foi gravada e o cupom fiscal %1, emitido para ela, foi "
                            "cancelado no SAT.")
                 .arg(cancelado));
    QVERIFY(!tela.getContaFechada());
    QCOMPARE(db.valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(idPedido))
                 .toInt(),
             1);
    QCOMPARE(db.contar("sat_venda", QStringLiteral("pedido=%1").arg(idPedido)), 0);

    clicarBotao(&tela, "pushButton_fecharconta");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(tela.getContaFechada());
    QCOMPARE(m_sat->roteiro().funcoes().mid(antes),
             (QStringList{"EnviarDadosVenda", "CancelarUltimaVenda", "EnviarDadosVenda"}));
    QCOMPARE(db.contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(idPedido)), 1);
    const QString valido = db.valor(QStringLiteral("select nomearquivo from sat_venda where"
                                                   " pedido=%1 and status=1")
                                        .arg(idPedido))
                               .toString();
    QVERIFY(!valido.isEmpty());
    QVERIFY(valido != cancelado);
    QCOMPARE(db.valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(idPedido))
                 .toInt(),
             16);
}

// The server keeps the bill but its answers stall once the coupon is out (the
// tests' relay): the commit's answer is lost, the dialog waits with its button
// off, and once the server answers the bill counts as closed, its coupon kept.
void TstFechamentoCupom::respostaRetida()
{
    TestDatabase &db = m_sat->db();
    ReleServidor rele;
    QVERIFY(rele.ok());
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(rele.parametros(db.parametros()), &erro), qPrintable(erro));
    const auto direta = qScopeGuard([&] { Conexao::abrirPadrao(db.parametros()); });
    QVERIFY(m_sat->roteiro().definir(QJsonObject()));
    const int antes = m_sat->roteiro().funcoes().size();
    int idMesa = 0;
    const int idPedido = pedidoNaMesa(&idMesa);
    QVERIFY(idPedido > 0);

    std::unique_ptr<QSqlQueryModel> modelo(
        modeloFixo({{idMesa, 12, 0, 2, idPedido, 12.0, 0.0, "", 0, 0.0}}));
    FechamentoAposCupom tela(nullptr);
    // Past the checker's count of the server gone, about 3 s.
    tela.aoEmitir = [&] { rele.segurarRespostas(8000); };
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    tela.IniciarTela(0, modelo.get(), TipoFechamento::Mesa, 0, 0, QString(), true);
    tela.show();
    escolherFormaPagamento(&tela, 4);
    clicarBotao(&tela, "pushButton_fecharconta");
    QVERIFY2(driver.aguardar(20000), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Fechamento de Conta"});
    QVERIFY2(driver.textos().value(0).contains(QStringLiteral("verificando se ela foi gravada")),
             qPrintable(driver.textos().value(0)));
    auto *botao = tela.findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"));
    QVERIFY(botao);
    QVERIFY(!botao->isEnabled());
    QVERIFY(!tela.getContaFechada());

    driver.responder(QMessageBox::Ok);
    QVERIFY2(driver.aguardar(30000), qPrintable(driver.relatorio()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().value(1), QStringLiteral("A conta da mesa foi fechada."));
    QVERIFY(tela.getContaFechada());
    QCOMPARE(m_sat->roteiro().funcoes().mid(antes), QStringList{"EnviarDadosVenda"});
    QCOMPARE(db.contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(idPedido)), 1);
    QCOMPARE(db.valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(idPedido))
                 .toInt(),
             16);
}

// Another station records a partial payment of the same bill while its
// coupon is being emitted: its write waits on the bill the closing holds, and
// once the closing commits it finds the bill closed and writes nothing. The
// bill's payments never pass its total.
void TstFechamentoCupom::parcialDuranteOCupom()
{
    TestDatabase &db = m_sat->db();
    QVERIFY(m_sat->roteiro().definir(QJsonObject()));
    int idMesa = 0;
    const int idPedido = pedidoNaMesa(&idMesa);
    QVERIFY(idPedido > 0);
    const QString banco = db.nome();

    // The other station: holds the bill, then pays 5.00 of it if still open.
    std::atomic<qlonglong> sessaoOutra{0};
    std::atomic<int> conta{-1};
    std::atomic<bool> gravou{false};
    QSemaphore conectada;
    QThread *outra = QThread::create([&]() {
        {
            QSqlDatabase dbOutra = conexao(QStringLiteral("outra_estacao"), banco);
            if (dbOutra.open()) {
                QSqlQuery id(dbOutra);
                if (id.exec(QStringLiteral("select connection_id()")) && id.next())
                    sessaoOutra = id.value(0).toLongLong();
            }
            conectada.release();
            if (sessaoOutra != 0 && dbOutra.transaction()) {
                const QueryUtility::ContaMesa c =
                    QueryUtility::TravarContaMesa(idPedido, idMesa, dbOutra);
                conta = int(c);
                QSqlQuery pagar(dbOutra);
                if (c == QueryUtility::ContaMesa::Aberta
                    && pagar.exec(QStringLiteral("insert into formapagto (id_pedido, valor,"
                                                 " modopagto) values (%1, 5, 1)").arg(idPedido)))
                    gravou = dbOutra.commit();
                else
                    dbOutra.rollback();
            }
            dbOutra.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
    });
    bool esperou = false;
    std::unique_ptr<QSqlQueryModel> modelo(
        modeloFixo({{idMesa, 12, 0, 2, idPedido, 12.0, 0.0, "", 0, 0.0}}));
    FechamentoAposCupom tela(nullptr);
    tela.aoEmitir = [&] {
        outra->start();
        QVERIFY(conectada.tryAcquire(1, 20000));
        QVERIFY(sessaoOutra != 0);
        {
            QSqlDatabase vigia = conexao(QStringLiteral("vigia"), banco);
            QVERIFY(vigia.open());
            esperou = esperarBloqueioDaSessao(vigia, sessaoOutra);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("vigia"));
    };
    ModalDriver driver;
    tela.IniciarTela(0, modelo.get(), TipoFechamento::Mesa, 0, 0, QString(), true);
    tela.show();
    escolherFormaPagamento(&tela, 4);
    clicarBotao(&tela, "pushButton_fecharconta");
    QVERIFY(outra->wait(20000));
    delete outra;
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(tela.getContaFechada());
    QVERIFY(esperou);
    QCOMPARE(conta.load(), int(QueryUtility::ContaMesa::Fechada));
    QVERIFY(!gravou);
    QCOMPARE(db.valor(QStringLiteral("select concat(count(*), '|', sum(valor)) from formapagto"
                                     " where id_pedido=%1").arg(idPedido))
                 .toString(),
             QStringLiteral("1|12.00"));
    QCOMPARE(db.contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(idPedido)), 1);
}

// The device answers long after the server's bound for an idle transaction
// (2 s here): the closing waits for it and keeps the bill, once, with its
// coupon, and no box.
void TstFechamentoCupom::dispositivoDemorado()
{
    TestDatabase &db = m_sat->db();
    QVERIFY(m_sat->roteiro().definir(
        QJsonObject{{"EnviarDadosVenda", QJsonObject{{"atraso", 5000}}}}));
    const auto semAtraso = qScopeGuard([&] { m_sat->roteiro().definir(QJsonObject()); });
    const int antes = m_sat->roteiro().funcoes().size();
    int idMesa = 0;
    const int idPedido = pedidoNaMesa(&idMesa);
    QVERIFY(idPedido > 0);
    QVERIFY(QSqlQuery().exec(QStringLiteral("SET SESSION idle_transaction_timeout=2")));

    std::unique_ptr<QSqlQueryModel> modelo(
        modeloFixo({{idMesa, 12, 0, 2, idPedido, 12.0, 0.0, "", 0, 0.0}}));
    FechamentoConta tela(nullptr);
    ModalDriver driver;
    tela.IniciarTela(0, modelo.get(), TipoFechamento::Mesa, 0, 0, QString(), true);
    tela.show();
    escolherFormaPagamento(&tela, 4);
    clicarBotao(&tela, "pushButton_fecharconta");
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QVERIFY(tela.getContaFechada());
    QCOMPARE(m_sat->roteiro().funcoes().mid(antes), QStringList{"EnviarDadosVenda"});
    QCOMPARE(db.contar("sat_venda", QStringLiteral("pedido=%1").arg(idPedido)), 1);
    QCOMPARE(db.contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(idPedido)), 1);
    QCOMPARE(db.contar("formapagto", QStringLiteral("id_pedido=%1").arg(idPedido)), 1);
    QCOMPARE(db.valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(idPedido))
                 .toInt(),
             16);
}

QTEST_MAIN(TstFechamentoCupom)
#include "tst_fechamentocupom.moc"
