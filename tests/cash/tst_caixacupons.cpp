// The cash screen of a station with a SAT device shows, as it opens, the
// coupons the device issued for sales that were never saved.

#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "support/arquivocupom.h"
#include "support/estacaologada.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

const QDateTime kAgora(QDate(2024, 3, 5), QTime(22, 0));

} // namespace

class TstCaixaCupons : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void abertura_data();
    void abertura();
    void naFrenteDaVenda();
};

void TstCaixaCupons::initTestCase()
{
    QVERIFY2(abrirEstacaoComEquipe(QStringLiteral("caixa1")), qPrintable(m_estacao->erro()));
    QVERIFY(m_db->exec(
        QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 100)")));
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gTipoUsuario = 4;
    Relogio::fixar(kAgora);
}

void TstCaixaCupons::cleanup()
{
    gSatAtivo = 0;
    gDirCupons.clear();
}

void TstCaixaCupons::abertura_data()
{
    QTest::addColumn<int>("sat");
    QTest::addColumn<bool>("registro");
    QTest::newRow("cupom sem venda") << 2 << false;
    QTest::newRow("cupom com registro") << 2 << true;
    QTest::newRow("estação sem SAT") << 0 << false;
}

void TstCaixaCupons::abertura()
{
    QFETCH(int, sat);
    QFETCH(bool, registro);
    QVERIFY(m_db->exec("delete from sat_venda"));
    QTemporaryDir cupons;
    QVERIFY(cupons.isValid());
    gDirCupons = cupons.path();
    gSatAtivo = sat;
    const QString chave = gravarArquivoCupom(cupons.path(), kAgora.addSecs(-600), 12);
    QVERIFY(!chave.isEmpty());
    if (registro)
        QVERIFY(m_db->exec(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status,"
                                          " timestamp) values (1, '%1', '', 1, 0)")
                               .arg(chave)));
    const bool mostra = sat != 0 && !registro;

    ModalDriver driver;
    QStringList naTela;
    if (mostra)
        driver.responderDialogo(fecharCuponsSemVenda(&naTela));
    Caixa caixa(nullptr);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(caixa.pronta());
    QCOMPARE(driver.titulos(), mostra ? QStringList{"Cupons sem venda"} : QStringList());
    QCOMPARE(naTela, mostra ? QStringList{chave + QStringLiteral(" 05/03/2024 21:50:00")}
                            : QStringList());
}

// The sales screen runs maximised and modal, and opens the cash screen, which
// shows the list while it is still being built (not yet on the screen). The
// list stays in front of the sales screen until it is closed: the sales
// screen is its parent and its transient window, it is application modal,
// and a click on the sales screen reaches nothing and leaves it in front.
void TstCaixaCupons::naFrenteDaVenda()
{
    QVERIFY(m_db->exec("delete from sat_venda"));
    QTemporaryDir cupons;
    QVERIFY(cupons.isValid());
    gDirCupons = cupons.path();
    gSatAtivo = 2;
    const QString chave = gravarArquivoCupom(cupons.path(), kAgora.addSecs(-600), 13);
    QVERIFY(!chave.isEmpty());

    QDialog venda;
    venda.setWindowTitle(QStringLiteral("Venda"));
    auto *botao = new QPushButton(QStringLiteral("Caixa"), &venda);
    botao->setGeometry(20, 20, 120, 40);
    int cliquesNaVenda = 0;
    connect(botao, &QPushButton::clicked, [&cliquesNaVenda] { ++cliquesNaVenda; });
    venda.setWindowModality(Qt::ApplicationModal);
    venda.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&venda));
    QVERIFY(venda.isMaximized());

    QWidget *pai = nullptr;
    QWindow *transiente = nullptr;
    Qt::WindowModality modalidade = Qt::NonModal;
    Qt::WindowType tipo = Qt::Widget;
    bool naFrente = false;
    QStringList naTela;
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        pai = w->parentWidget();
        transiente = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
        modalidade = w->windowModality();
        tipo = w->windowType();
        // The click a cashier gives the maximised sales screen behind it.
        QTest::mouseClick(venda.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          botao->geometry().center());
        QCoreApplication::processEvents();
        naFrente = w->isVisible() && QApplication::activeModalWidget() == w
                   && w->windowHandle()->transientParent() == venda.windowHandle();
        fecharCuponsSemVenda(&naTela)(w);
    });
    Caixa caixa(nullptr);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(caixa.pronta());
    QCOMPARE(driver.titulos(), QStringList{"Cupons sem venda"});
    QCOMPARE(naTela, QStringList{chave + QStringLiteral(" 05/03/2024 21:50:00")});
    QCOMPARE(pai, static_cast<QWidget *>(&venda));
    QVERIFY(transiente);
    QCOMPARE(transiente, venda.windowHandle());
    QCOMPARE(modalidade, Qt::ApplicationModal);
    QCOMPARE(tipo, Qt::Dialog);
    QVERIFY(naFrente);
    QCOMPARE(cliquesNaVenda, 0);
}

QTEST_MAIN(TstCaixaCupons)
#include "tst_caixacupons.moc"
