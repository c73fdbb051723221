// At the start a station with a SAT device shows the coupons the device
// issued for sales that were never saved (the copy fell between the coupon
// and the commit); nothing when there is none. At a login it comes before
// the screen the user's role opens by itself, and the main window is shown in
// full once it is closed.

#include "app/estadoprincipal.h"
#include "app/principal.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "fiscal/bibliotecasat.h"
#include "support/arquivocupom.h"
#include "support/modaldriver.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TstPrincipalCupons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void naEntrada_data();
    void naEntrada();
    void antesDaTelaInicial_data();
    void antesDaTelaInicial();

private:
    void config(int tag, const QString &valor);
    // This station with its SAT on, and a coupon of two minutes ago in the
    // coupon folder `pasta` without its sale; its key.
    QString cupomSemVenda(const QString &pasta);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_pasta;
    QString m_pastaOriginal;
};

void TstPrincipalCupons::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    Estacao::definirNomeHost(QStringLiteral("caixa-teste"));
    m_pastaOriginal = QDir::currentPath();
    m_pasta.reset(new QTemporaryDir);
    QVERIFY(m_pasta->isValid());
    QVERIFY(QDir::setCurrent(m_pasta->path()));
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), m_pasta->path(), "libsat"));
}

void TstPrincipalCupons::cleanupTestCase()
{
    QDir::setCurrent(m_pastaOriginal);
    m_pasta.reset();
    m_db.reset();
    Estacao::definirNomeHost(QString());
}

void TstPrincipalCupons::init()
{
    QString erro;
    QVERIFY2(m_db->apontarConfigConf(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{"delete from config", "delete from sat_config",
                                   "delete from sat_venda"}));
    gTipoUsuario = 1;
    gIdUsuario = 0;
    gPedirUsuario = false;
    gPrimeiroSpooler = false;
    // This month's coupon package is done: the start makes none.
    config(TagConfig::mesExportacaoSat, Relogio::agora().toString(QStringLiteral("yyyy-MM")));
}

void TstPrincipalCupons::cleanup()
{
    gSatAtivo = 0;
    gDirCupons.clear();
}

void TstPrincipalCupons::config(int tag, const QString &valor)
{
    QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (%1, '%2')")
                           .arg(tag)
                           .arg(valor)));
}

QString TstPrincipalCupons::cupomSemVenda(const QString &pasta)
{
    config(TagConfig::dirCupons, pasta);
    if (!m_db->exec(QStringLiteral("insert into sat_config (hostname, ativo) values "
                                   "('caixa-teste', 1)")))
        return QString();
    return gravarArquivoCupom(pasta, Relogio::agora().addSecs(-120), 41);
}

void TstPrincipalCupons::naEntrada_data()
{
    QTest::addColumn<int>("ativo");       // the station's SAT row
    QTest::addColumn<bool>("registro");   // the coupon's sat_venda row
    QTest::newRow("cupom sem venda") << 1 << false;
    QTest::newRow("cupom com registro") << 1 << true;
    QTest::newRow("SAT desligado") << 0 << false;
}

void TstPrincipalCupons::naEntrada()
{
    QFETCH(int, ativo);
    QFETCH(bool, registro);
    QTemporaryDir cupons;
    QVERIFY(cupons.isValid());
    config(TagConfig::dirCupons, cupons.path());
    QVERIFY(m_db->exec(QStringLiteral("insert into sat_config (hostname, ativo) values "
                                      "('caixa-teste', %1)")
                           .arg(ativo)));
    const QDateTime emissao = Relogio::agora().addSecs(-120);
    const QString chave = gravarArquivoCupom(cupons.path(), emissao, 41);
    QVERIFY(!chave.isEmpty());
    if (registro)
        QVERIFY(m_db->exec(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status,"
                                          " timestamp) values (1, '%1', '', 1, 0)")
                               .arg(chave)));
    const bool mostra = ativo != 0 && !registro;

    ModalDriver driver;
    QStringList naTela;
    if (mostra)
        driver.responderDialogo(fecharCuponsSemVenda(&naTela));
    std::unique_ptr<Principal> p(new Principal);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(gSatAtivo, ativo ? 2 : 0);
    QCOMPARE(driver.titulos(), mostra ? QStringList{"Cupons sem venda"} : QStringList());
    const QString linha =
        chave + emissao.toString(QStringLiteral(" dd/MM/yyyy hh:mm:ss"));
    QCOMPARE(naTela, mostra ? QStringList{linha} : QStringList());
}

void TstPrincipalCupons::antesDaTelaInicial_data()
{
    QTest::addColumn<int>("tipo");
    // What opens after the list: the role's own screen last.
    QTest::addColumn<QStringList>("depois");
    // This station has no receipt printer: the sales screen says so first.
    QTest::newRow("caixa: a venda depois") << 4 << QStringList{"QMessageBox", "Venda"};
    QTest::newRow("cozinha: o painel depois") << 8 << QStringList{"Cozinha"};
    QTest::newRow("gerente: nenhuma tela") << 2 << QStringList();
}

// The login's list runs while the station's ticks go on: nothing opens over
// it, the role's own screen opens once it is closed, and the main window,
// run as the login runs it, is on screen and not minimised after both.
void TstPrincipalCupons::antesDaTelaInicial()
{
    QFETCH(int, tipo);
    QFETCH(QStringList, depois);
    QTemporaryDir cupons;
    QVERIFY(cupons.isValid());
    QVERIFY(!cupomSemVenda(cupons.path()).isEmpty());
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gTipoUsuario = tipo;
    gPrimeiroSpooler = true;

    bool listaNaFrente = false;
    QStringList naTela;
    QPointer<QWidget> telaInicial;
    bool listaComTela = false;
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        QPointer<QWidget> lista(w);
        if (!w->inherits("CuponsSemVenda")) {
            static_cast<QDialog *>(w)->reject();
            return;
        }
        Principal *principal = nullptr;
        for (QWidget *janela : QApplication::topLevelWidgets()) {
            if (auto *achada = qobject_cast<Principal *>(janela))
                principal = achada;
        }
        QVERIFY(principal);
        // Closed after a cashier's print tick has run with it open, or once
        // what the start queued has run.
        auto fechar = [&, lista] {
            if (!lista)
                return;
            listaNaFrente = lista->isVisible() && QApplication::activeModalWidget() == lista;
            fecharCuponsSemVenda(&naTela)(lista);
        };
        QTimer &spooler = EstadoPrincipal(*principal).timerSpooler();
        if (!spooler.isActive()) {
            QTimer::singleShot(0, lista, fechar);
            return;
        }
        auto *conexao = new QMetaObject::Connection;
        *conexao = connect(&spooler, &QTimer::timeout, lista, [conexao, fechar] {
            QObject::disconnect(*conexao);
            delete conexao;
            fechar();
        }, Qt::QueuedConnection);
    });
    // Then the main window's own run, the box and the role's screen, in an
    // order the ticks decide.
    for (int i = 0; i <= depois.size(); ++i)
        driver.responderDialogo([&](QWidget *w) {
            if (qobject_cast<Principal *>(w))
                return;
            if (auto *caixa = qobject_cast<QMessageBox *>(w)) {
                caixa->done(QMessageBox::Ok);
                return;
            }
            telaInicial = w;
            for (QWidget *janela : QApplication::topLevelWidgets())
                listaComTela |= janela->isVisible() && janela->inherits("CuponsSemVenda");
            static_cast<QDialog *>(w)->reject();
        });

    std::unique_ptr<Principal> p(new Principal);
    QVERIFY(listaNaFrente);
    QCOMPARE(naTela.size(), 1);
    const bool minimizadaAposLista = p->windowState() & Qt::WindowMinimized;

    // The session's run, as the login starts it; it ends once the role's
    // screen (if any) came and went and the window is back.
    bool voltou = false;
    QTimer fim;
    connect(&fim, &QTimer::timeout, p.get(), [&] {
        if (driver.pendentes() > 0 || telaInicial || !p->isVisible())
            return;
        voltou = !p->isMinimized();
        p->reject();
    });
    fim.start(20);
    QTimer::singleShot(30000, p.get(), [&] { p->reject(); });
    p->setModal(true);
    p->exec();
    fim.stop();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QStringList classes;
    for (const ModalDriver::Registro &r : driver.registros())
        classes << r.classe;
    QCOMPARE(classes.removeAll(QStringLiteral("Principal")), 1);
    QCOMPARE(classes, QStringList{"CuponsSemVenda"} + depois);
    QVERIFY(!listaComTela);
    QVERIFY(!minimizadaAposLista);
    QVERIFY(voltou);
}

QTEST_MAIN(TstPrincipalCupons)
#include "tst_principalcupons.moc"
