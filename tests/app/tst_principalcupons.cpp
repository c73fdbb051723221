// At the start a station with a SAT device shows the coupons the device
// issued for sales that were never saved (the copy fell between the coupon
// and the commit); nothing when there is none.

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

private:
    void config(int tag, const QString &valor);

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

QTEST_MAIN(TstPrincipalCupons)
#include "tst_principalcupons.moc"
