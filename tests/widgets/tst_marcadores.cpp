// Texts a form holds in place of a value ("[modo pagto]", "TextLabel") never
// reach the user; the program speaks Portuguese (Brazil) from the start and
// its debug lines stay off unless asked for.

#include "app/principal.h"
#include "core/globais.h"
#include "core/registro.h"
#include "customers/cliente.h"
#include "payments/fechamentoconta.h"
#include "sales/venda.h"
#include "support/abas.h"
#include "support/estacaoteste.h"
#include "support/fechamentofixture.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "widgets/marcadores.h"
#include "widgets/traducao.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLoggingCategory>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

Q_LOGGING_CATEGORY(lcMarcadoresTeste, "pdv.marcadoresteste")

namespace {

const QString kEstacao = QStringLiteral("caixa-marcadores");

using CriarTela = std::function<QDialog *()>;

// The visible labels of a screen that still show a placeholder, each page of
// its tab widgets shown in turn and painted as the user would see it.
QStringList marcadoresVisiveis(QWidget *tela)
{
    QStringList achados;
    auto varrer = [&] {
        tela->grab();
        for (QLabel *l : tela->findChildren<QLabel *>()) {
            // On screen: shown and not clipped away by the window's size.
            if (l->isVisibleTo(tela) && !l->visibleRegion().isEmpty() && textoMarcador(l->text()))
                achados << QStringLiteral("%1: %2").arg(l->objectName(), l->text());
        }
    };
    percorrerAbas(tela, varrer);
    achados.removeDuplicates();
    return achados;
}

} // namespace

Q_DECLARE_METATYPE(CriarTela)

class TstMarcadores : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void marcador_data();
    void marcador();
    void telas_data();
    void telas();
    void painelDoUsuario();
    void calendarioEmPortugues();
    void depuracaoDesligada();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<EstacaoTeste> m_estacao;
};

void TstMarcadores::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_estacao.reset(new EstacaoTeste(*m_db, kEstacao));
    QVERIFY(m_estacao->ok());
    instalarOcultarMarcadores(qApp);
}

void TstMarcadores::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kEstacao));
    QString erro;
    QVERIFY2(m_db->apontarConfigConf(&erro), qPrintable(erro));
    gPrimeiroSpooler = false;
    gPedirUsuario = false;
}

void TstMarcadores::cleanupTestCase()
{
    m_estacao.reset();
    m_db.reset();
}

void TstMarcadores::marcador_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("marcador");
    QTest::newRow("um") << "[modo pagto]" << true;
    QTest::newRow("vários") << "[itens s/ classif. fiscal] [ifoodPooling]" << true;
    QTest::newRow("designer") << "TextLabel" << true;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("valor") << "R$ 7.00" << false;
    QTest::newRow("texto com colchetes") << "Rua [antiga] das Flores" << false;
}

void TstMarcadores::marcador()
{
    QFETCH(QString, texto);
    QFETCH(bool, marcador);
    QCOMPARE(textoMarcador(texto), marcador);
}

void TstMarcadores::telas_data()
{
    QTest::addColumn<CriarTela>("criar");
    QTest::newRow("principal") << CriarTela([] { return new Principal; });
    QTest::newRow("venda") << CriarTela([] { return new Venda(nullptr); });
    QTest::newRow("fechamento de conta") << CriarTela([] {
        auto *d = new FechamentoTeste;
        d->IniciarTela(0, new QSqlQueryModel(d), TipoFechamento::Venda, 67, 0, QString(), false);
        return d;
    });
    QTest::newRow("cliente") << CriarTela([] { return new Cliente(nullptr); });
}

// Every visible label of these screens, once set up, shows a value or nothing.
void TstMarcadores::telas()
{
    QFETCH(CriarTela, criar);
    // Whatever the screens say while they are set up is not looked at here.
    ModalDriver driver;
    std::unique_ptr<QDialog> tela(criar());
    for (QTimer *t : tela->findChildren<QTimer *>())
        t->stop();
    tela->show();
    QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
    const QStringList achados = marcadoresVisiveis(tela.get());
    QVERIFY2(achados.isEmpty(), qPrintable(achados.join(QLatin1Char('\n'))));
}

// The main window's panel names the user logged in.
void TstMarcadores::painelDoUsuario()
{
    gNomeUsuario = QStringLiteral("Caio Caixa");
    ModalDriver driver;
    Principal p;
    for (QTimer *t : p.findChildren<QTimer *>())
        t->stop();
    QCOMPARE(p.findChild<QLabel *>(QStringLiteral("label_nomeuser"))->text(), QStringLiteral("caio"));
    QCOMPARE(p.findChild<QLabel *>(QStringLiteral("label_status"))->text(), nomeFuncao(4));
    QCOMPARE(p.findChild<QLabel *>(QStringLiteral("label_nome"))->text(), QStringLiteral("Caio Caixa"));
}

void TstMarcadores::calendarioEmPortugues()
{
    definirLocalBrasil();
    QCalendarWidget calendario;
    QCOMPARE(calendario.locale().monthName(1), QStringLiteral("janeiro"));
    QCOMPARE(calendario.locale().dayName(1), QStringLiteral("segunda-feira"));
    QCOMPARE(QLocale().toString(QDate(2026, 3, 10), QStringLiteral("d 'de' MMMM")),
             QStringLiteral("10 de março"));
    QLocale::setDefault(QLocale::c());
}

// Information and warnings still show; debug lines wait for QT_LOGGING_RULES.
void TstMarcadores::depuracaoDesligada()
{
    QVERIFY(lcMarcadoresTeste().isDebugEnabled());
    desligarDepuracaoPadrao();
    QVERIFY(!lcMarcadoresTeste().isDebugEnabled());
    QVERIFY(lcMarcadoresTeste().isInfoEnabled());
    QVERIFY(lcMarcadoresTeste().isWarningEnabled());
    QLoggingCategory::setFilterRules(QString());
}

QTEST_MAIN(TstMarcadores)
#include "tst_marcadores.moc"
