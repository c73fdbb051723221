// The program's close and start around a device call still running: the
// close waits from the call's start, tells the late coupon's fate and says
// why; a start whose cancellation outlasts the limit tells it when it ends.

#include "core/relogio.h"
#include "fiscal/acertosat.h"
#include "fiscal/chamadasat.h"
#include "fiscal/esperasatnatela.h"
#include "fiscal/pendenciasat.h"
#include "tstpendenciasat.h"
#include "support/gravacaopedidoteste.h"
#include "support/modaldriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace GravacaoTeste;

void TstPendenciaSat::encerrarContaDoInicioDaChamada_data()
{
    QTest::addColumn<int>("atrasoMs");
    QTest::addColumn<int>("limiteEncerrarS");
    QTest::addColumn<bool>("insistir");
    QTest::addColumn<bool>("livre");
    QTest::addColumn<int>("cancelamentoMs");
    // The sale's limit is 1 s: the close comes once it has passed.
    QTest::newRow("resposta depois do limite contado do fechamento")
        << 2600 << 4 << false << true << 0;
    QTest::newRow("resposta depois do limite do fechamento") << 6000 << 2 << false << false << 0;
    QTest::newRow("fechar assim mesmo") << 6000 << 60 << true << false << 0;
    // The late coupon came; closed while the device cancels it.
    QTest::newRow("fechar assim mesmo no cancelamento") << 1500 << 60 << true << false << 6000;
}

void TstPendenciaSat::encerrarContaDoInicioDaChamada()
{
    QFETCH(int, atrasoMs);
    QFETCH(int, limiteEncerrarS);
    QFETCH(bool, insistir);
    QFETCH(bool, livre);
    QFETCH(int, cancelamentoMs);
    qputenv("PDV_SAT_LIMITE_ENCERRAR_S", QByteArray::number(limiteEncerrarS));
    QJsonObject roteiro{{"EnviarDadosVenda", QJsonObject{{"atraso", atrasoMs}}}};
    if (cancelamentoMs > 0)
        roteiro.insert("CancelarUltimaVenda", QJsonObject{{"atraso", cancelamentoMs}});
    QVERIFY(m_sat->roteiro().definir(roteiro));
    const QString pasta = m_sat->pastaCupons();
    const auto cancelando = [&pasta] {
        const QList<PendenciaSat> r = PendenciasSat::ler(pasta);
        return r.size() == 1 && r.first().tipo == PendenciaSat::Tardio;
    };
    QElapsedTimer desdeAChamada;
    desdeAChamada.start();
    QCOMPARE(int(vender()), int(GravacaoPedido::Falhou));
    QVERIFY(ChamadaSat::pendente());

    QString porque;
    bool janelaVista = false;
    QTimer olhar;
    olhar.setInterval(50);
    connect(&olhar, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("dialog_encerrandoSat") || !w->isVisible())
                continue;
            janelaVista = true;
            if (!insistir || (cancelamentoMs > 0 && !cancelando()))
                return;
            w->findChild<QPushButton *>("pushButton_porque")->click();
            porque = w->findChild<QLabel *>("label_porqueSat")->text();
            w->findChild<QPushButton *>("pushButton_fecharAssimMesmo")->click();
        }
    });
    olhar.start();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QCOMPARE(aguardarSatAoEncerrar(), livre);
    olhar.stop();
    const qint64 decorrido = desdeAChamada.elapsed();
    QVERIFY(janelaVista);
    if (livre) {
        // The late coupon was written and cancelled before the end.
        QVERIFY(PendenciasSat::ler(m_sat->pastaCupons()).isEmpty());
        QCOMPARE(documentos().size(), 2);
        QVERIFY(cuponsValidos().isEmpty());
        // The notice it promised was shown before the end.
        QVERIFY2(driver.textos().join('|').contains("O cupom foi cancelado no SAT"),
                 qPrintable(driver.relatorio()));
    } else {
        // Left for the next start.
        QCOMPARE(PendenciasSat::ler(m_sat->pastaCupons()).size(), 1);
        QCOMPARE(cancelando(), cancelamentoMs > 0);
        QVERIFY2(decorrido < atrasoMs + cancelamentoMs, qPrintable(QString::number(decorrido)));
        if (!insistir)
            QVERIFY2(decorrido >= limiteEncerrarS * 1000, qPrintable(QString::number(decorrido)));
    }
    if (insistir) {
        QVERIFY2(porque.contains(QStringLiteral("venda do pedido")), qPrintable(porque));
        QVERIFY2(porque.contains(QStringLiteral("próxima entrada")), qPrintable(porque));
        // What the device is doing: the emission, or the late coupon's cancellation.
        QCOMPARE(porque.contains(QStringLiteral("ainda não respondeu ao cancelamento")),
                 cancelamentoMs > 0);
        QCOMPARE(porque.contains(QStringLiteral("se o SAT ainda emitir o cupom")),
                 cancelamentoMs == 0);
    }
}

void TstPendenciaSat::acertoComCancelamentoLento_data()
{
    QTest::addColumn<bool>("recusado");
    // The late coupon's cancellation refused at a start before, tried again.
    QTest::addColumn<bool>("tardio");
    QTest::newRow("cancelado depois do limite") << false << false;
    QTest::newRow("recusado depois do limite") << true << false;
    QTest::newRow("tardio, cancelado depois do limite") << false << true;
    QTest::newRow("tardio, recusado depois do limite") << true << true;
}

// The station killed during the call; at the next start the device issued the
// coupon but takes longer than the limit to answer its cancellation: the
// cashier is told which coupon waits, and told again when the answer comes.
void TstPendenciaSat::acertoComCancelamentoLento()
{
    QFETCH(bool, recusado);
    QFETCH(bool, tardio);
    const QString pasta = m_sat->pastaCupons();
    QVERIFY(m_sat->roteiro().definir(
        QJsonObject{{"EnviarDadosVenda", QJsonObject{{"atraso", 60000}}}}));
    QVERIFY(vendaEmOutroProcesso(QStringLiteral("morrer")));
    if (tardio) {
        QVERIFY(m_sat->roteiro().definir(QJsonObject{
            {"CancelarUltimaVenda", QJsonObject{{"codigo", "07007"}, {"mensagem", "SEFAZ"}}}}));
        ModalDriver recusa;
        recusa.responder(QMessageBox::Ok);
        QVERIFY(!AcertoSat::acertar(nullptr));
        QCOMPARE(recusa.titulos(), QStringList{"Erro no Cancelamento do Cupom"});
        QCOMPARE(int(PendenciasSat::ler(pasta).value(0).tipo), int(PendenciaSat::Tardio));
    }
    QJsonObject cancelamento{{"atraso", 2500}};
    if (recusado) {
        cancelamento.insert("codigo", "07099");
        cancelamento.insert("mensagem", "Falha interna");
    }
    QVERIFY(m_sat->roteiro().definir(QJsonObject{{"CancelarUltimaVenda", cancelamento}}));

    // The start's box, the late answer's box, and for a refusal the list.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    if (recusado)
        driver.responderDialogo([](QWidget *tela) {
            tela->findChild<QPushButton *>("pushButton_fechar")->click();
        });
    QVERIFY(!AcertoSat::acertar(nullptr));
    const QList<PendenciaSat> registro = PendenciasSat::ler(pasta);
    QCOMPARE(registro.size(), 1);
    QCOMPARE(int(registro.first().tipo), int(PendenciaSat::Tardio));
    QCOMPARE(driver.titulos(), QStringList{"Erro no Cancelamento do Cupom"});
    QVERIFY2(driver.textos().value(0).contains(registro.first().chave)
                 && driver.textos().value(0).contains("não respondeu ao cancelamento"),
             qPrintable(driver.textos().value(0)));
    QCOMPARE(int(vender()), int(GravacaoPedido::Falhou));

    // The answer, when it comes, is told.
    {
        Relogio::liberar();
        const auto fixar = qScopeGuard([] { Relogio::fixar(kAgora); });
        QTRY_VERIFY_WITH_TIMEOUT(driver.titulos().size() >= 2 && driver.pendentes() == 0, kEsperaMs);
    }
    QVERIFY2(driver.textos().value(1).contains(recusado ? "Falha interna"
                                                        : "O cupom foi cancelado no SAT"),
             qPrintable(driver.relatorio()));
    QCOMPARE(PendenciasSat::ler(pasta).size(), recusado ? 1 : 0);
    QCOMPARE(cuponsValidos().size(), recusado ? 1 : 0);
}
