// Movements of money outside a sale (the change in the drawer, a withdrawal,
// a transfer, a vale, a waiter's and a courier's payment) saved through the tests' relay:
// a commit whose answer is lost is unknown, checked once the server answers,
// and never written twice; a connection cut before the commit writes nothing
// and the movement can be done again. A payment made once per session is
// refused when another station made it first.

#include "cash/aberturacaixa.h"
#include "cash/pagtogarcom.h"
#include "cash/retirada.h"
#include "cash/transferenciarecursos.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_pessoal.h"
#include "delivery/pagtoentregador.h"
#include "payments/vales.h"
#include "support/colunamodelo.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

const QDateTime kAgora(QDate(2024, 3, 5), QTime(22, 0));
const qint64 kInicio = QDateTime(QDate(2024, 3, 5), QTime(18, 0)).toSecsSinceEpoch();
const int kMoto = 10, kWal = 20;
const int kVoltaMs = 20000;
// Long enough for the station's checker to count the server gone (about 3 s)
// while the commit waits for its answer.
const int kRetencaoMs = 8000;

void ativar(QWidget *tela, const char *combo, int dado)
{
    auto *c = filho<QComboBox>(tela, combo);
    const int i = c->findData(dado);
    c->setCurrentIndex(i);
    emit c->activated(i);
}

void clicarLinha(QTableView *view, int coluna, const QVariant &valor)
{
    QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, coluna).data() == valor) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(m->index(r, 1)).center());
            return;
        }
    qWarning("linha não encontrada");
}

void clicar(QWidget *tela, const char *botao)
{
    QTest::mouseClick(filho<QPushButton>(tela, botao), Qt::LeftButton);
}

// One movement as a screen makes it.
struct Movimento {
    QString titulo;                                  // of its boxes
    QString nome;                                    // "a retirada"
    QString gravado;                                 // "gravada" / "gravado"
    QString tabela;                                  // its rows
    int recibos = 0;                                 // print jobs it queues
    std::function<std::unique_ptr<QDialog>()> abrir;
    std::function<void(ModalDriver &)> responder;    // the pad and the question
    std::function<void(QDialog *)> acionar;          // the press that saves it
    std::function<double()> total;                   // the cash screen's sum of it; null: none
    double valor = 0;
};

QString maiuscula(QString s)
{
    s[0] = s.at(0).toUpper();
    return s;
}

} // namespace

class TstMovimentoIncerto : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void respostaPerdida_data();
    void respostaPerdida();
    void corteAntesDoCommit_data();
    void corteAntesDoCommit();
    void naoGravadaAposVerificar();
    void pagoPorOutraEstacao_data();
    void pagoPorOutraEstacao();

private:
    void movimentos();
    Movimento movimento(const QString &nome) const { return m_movimentos.value(nome); }
    // Makes the movement on its screen: answers the pad, the question and one
    // box after it; returns that box's text (with its title when another).
    QString fazer(const Movimento &m, QDialog *tela, int ms = 5000);

    std::unique_ptr<ReleServidor> m_rele;
    QMap<QString, Movimento> m_movimentos;
};

void TstMovimentoIncerto::initTestCase()
{
    QVERIFY2(abrirEstacaoComEquipe(QStringLiteral("caixa1")), qPrintable(m_estacao->erro()));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values "
        "(10,'moto','Mia Moto',16,'',1),(20,'wal','Wal Garçom',64,'',1)")));
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro), qPrintable(erro));
    movimentos();
}

void TstMovimentoIncerto::cleanupTestCase()
{
    Conexao::abrirPadrao(m_db->parametros());
    m_estacao.reset();
}

void TstMovimentoIncerto::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    m_estacao->logar(3, QStringLiteral("caio"), 4);
    Relogio::fixar(kAgora);
    QVERIFY(m_db->exec(QStringList{
        "delete from caixa", "delete from retirada", "delete from transferencia", "delete from vale",
        "delete from pagtoentregador", "delete from pagtoentregador_pedido",
        "delete from gravacao_venda", "delete from pedido",
        "delete from formapagto", "delete from salario", "delete from diariaentregador",
        "delete from config where tag in (59, 60)", "update loja set hora_abertura='18:00'",
        "insert into salario (id_user, salario) values (3, 900)",
        "insert into diariaentregador (id_usuario, diaria) values (10, 50)",
        "insert into config (tag, valor) values (59, '80'), (60, '0')",
        // The session's orders: a service fee for the waiters (a bill caio
        // closed), a delivery for the courier.
        "insert into pedido (id_pedido, total, servico, id_caixa, horario) values (1, 100, 10, 3, "
            + QString::number(kInicio + 10) + ")",
        "insert into formapagto (id_pedido, modopagto, valor, data) values (1, 1, 110, "
            + QString::number(kInicio + 10) + ")",
        "insert into pedido (id_pedido, id_entrega, entrega, user_entrada, status, pagamento, "
        "horario) values (2, 10, 10, 'caio', 16, 1, " + QString::number(kInicio + 60) + ")"}));
    if (m_db->contar("loja") == 0)
        QVERIFY(m_db->exec("insert into loja (hora_abertura) values ('18:00')"));
    QVERIFY(m_estacao->limparImpressao());
    QVERIFY(m_estacao->impressora(1, QStringLiteral("balcao"), QStringLiteral("Balcão")));
    QVERIFY(m_estacao->impressora(4, QStringLiteral("vales"), QStringLiteral("Vales"), 13));
    QVERIFY(m_estacao->impressora(7, QStringLiteral("recibo"), QStringLiteral("Recibo"), 9));
}

void TstMovimentoIncerto::movimentos()
{
    Movimento m;
    m.titulo = QStringLiteral("Abertura de Caixa");
    m.nome = QStringLiteral("o valor de abertura");
    m.gravado = QStringLiteral("gravado");
    m.tabela = QStringLiteral("caixa");
    m.abrir = [] { return std::unique_ptr<QDialog>(new AberturaCaixa(nullptr)); };
    m.responder = [](ModalDriver &d) {
        d.responderDialogo(digitarKeypad("150"));
        d.responderTexto("Sim");
    };
    m.acionar = [](QDialog *t) { clicarLinha(filho<QTableView>(t, "tableView_caixa"), 1, "Caio Caixa"); };
    m.total = [] { return QueryUtility::LerAberturaCaixa(3); };
    m.valor = 150;
    m_movimentos.insert("abertura", m);

    m = Movimento();
    m.titulo = QStringLiteral("Retirada");
    m.nome = QStringLiteral("a retirada");
    m.gravado = QStringLiteral("gravada");
    m.tabela = QStringLiteral("retirada");
    m.recibos = 1;
    m.abrir = [] {
        auto *t = new Retirada;
        t->setDados(nullptr, kInicio, 3, QStringLiteral("balcao:caixa1"));
        filho<QLineEdit>(t, "lineEdit_obs")->setText("troco");
        return std::unique_ptr<QDialog>(t);
    };
    m.responder = [](ModalDriver &d) {
        d.responderDialogo(digitarKeypad("50"));
        d.responderTexto("Sim");
    };
    m.acionar = [](QDialog *t) { clicar(t, "pushButton_nova"); };
    m.total = [] { return QueryUtility::LerSomaRetiradasUsuario(3, int(kInicio), 3); };
    m.valor = 50;
    m_movimentos.insert("retirada", m);

    m = Movimento();
    m.titulo = QStringLiteral("Transferência");
    m.nome = QStringLiteral("a transferência");
    m.gravado = QStringLiteral("gravada");
    m.tabela = QStringLiteral("transferencia");
    m.abrir = [] {
        auto *t = new TransferenciaRecursos;
        ativar(t, "comboBox_operacao", 1);
        ativar(t, "comboBox_entregador", kMoto);
        filho<QLineEdit>(t, "lineEdit")->setText("20");
        return std::unique_ptr<QDialog>(t);
    };
    m.responder = [](ModalDriver &d) { d.responderTexto("Sim"); };
    m.acionar = [](QDialog *t) { clicar(t, "pushButton"); };
    m_movimentos.insert("transferência", m);

    m = Movimento();
    m.titulo = QStringLiteral("Vale");
    m.nome = QStringLiteral("o vale");
    m.gravado = QStringLiteral("gravado");
    m.tabela = QStringLiteral("vale");
    m.recibos = 1;
    m.abrir = [] {
        auto *t = new Vales(nullptr);
        ativar(t, "comboBox_colaborador", 3);
        return std::unique_ptr<QDialog>(t);
    };
    m.responder = [](ModalDriver &d) {
        d.responderDialogo(digitarKeypad("100"));
        d.responderTexto("Sim");
    };
    m.acionar = [](QDialog *t) { clicar(t, "pushButton_valor"); };
    m_movimentos.insert("vale", m);

    m = Movimento();
    m.titulo = QStringLiteral("Pagar Garçom");
    m.nome = QStringLiteral("o pagamento");
    m.gravado = QStringLiteral("gravado");
    m.tabela = QStringLiteral("pagtoentregador");
    m.recibos = 1;
    m.abrir = [] {
        auto *t = new PagtoGarcom;
        t->setDados(nullptr, int(kInicio));
        return std::unique_ptr<QDialog>(t);
    };
    m.responder = [](ModalDriver &d) {
        d.responderDialogo(digitarKeypad("4"));
        d.responderTexto("Sim");
    };
    m.acionar = [](QDialog *t) { ativar(t, "comboBox_garcom", kWal); };
    m.total = [] { return QueryUtility::LerSomaPagtoEntregador(3, int(kInicio)); };
    m.valor = 4;
    m_movimentos.insert("garçom", m);

    m = Movimento();
    m.titulo = QStringLiteral("Pagamento de entregador");
    m.nome = QStringLiteral("o pagamento");
    m.gravado = QStringLiteral("gravado");
    m.tabela = QStringLiteral("pagtoentregador");
    m.recibos = 1;
    m.abrir = [] {
        auto *t = new PagtoEntregador;
        t->LerValorEntrega(nullptr, kInicio);
        return std::unique_ptr<QDialog>(t);
    };
    m.responder = [](ModalDriver &d) { d.responderTexto("Sim"); };
    m.acionar = [](QDialog *t) {
        auto *view = filho<QTableView>(t, "tableView_entregador");
        if (!filho<QPushButton>(t, "pushButton_pagamento")->isEnabled())
            clicarLinha(view, 0, kMoto);
        clicar(t, "pushButton_pagamento");
    };
    m.total = [] { return QueryUtility::LerSomaPagtoEntregador(3, int(kInicio)); };
    m.valor = 58;   // 80% of the 10.00 fee and the daily rate
    m_movimentos.insert("entregador", m);
}

QString TstMovimentoIncerto::fazer(const Movimento &m, QDialog *tela, int ms)
{
    ModalDriver driver;
    m.responder(driver);
    driver.responder(QMessageBox::Ok);
    m.acionar(tela);
    if (!driver.aguardar(ms) || !driver.ok())
        return driver.relatorio();
    const ModalDriver::Registro &r = driver.registros().last();
    return r.titulo == m.titulo ? r.texto : r.titulo + QLatin1Char('/') + r.texto;
}

void TstMovimentoIncerto::respostaPerdida_data()
{
    QTest::addColumn<QString>("nome");
    for (const QString &n : {"abertura", "retirada", "transferência", "vale", "garçom", "entregador"})
        QTest::newRow(qPrintable(n)) << n;
}

// The server keeps the movement but its answers stall right after the COMMIT:
// the station's checker counts it gone and the commit's answer is lost. The
// movement is held as unknown (the same press and the screen's closing are
// refused) and, once the server answers, found saved: one row, one receipt,
// the user told, the cash totals counting it once.
void TstMovimentoIncerto::respostaPerdida()
{
    QFETCH(QString, nome);
    const Movimento m = movimento(nome);
    std::unique_ptr<QDialog> tela = m.abrir();
    tela->show();

    const int gatilhos = m_rele->gatilhos();
    m_rele->segurarAoVer("COMMIT", kRetencaoMs);
    QCOMPARE(fazer(m, tela.get(), kVoltaMs),
             QStringLiteral("A conexão com o banco de dados caiu enquanto %1 era %2: verificando "
                            "se foi %2, aguarde a resposta.").arg(m.nome, m.gravado));
    QCOMPARE(m_rele->gatilhos(), gatilhos + 1);

    const QString espera = QStringLiteral("Ainda não se sabe se %1 foi %2: aguarde a resposta do "
                                          "banco de dados.").arg(m.nome, m.gravado);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        m.acionar(tela.get());
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{m.titulo});
        QCOMPARE(driver.textos(), QStringList{espera});
    }
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        tela->reject();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{espera});
        QVERIFY(tela->isVisible());
    }

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QVERIFY2(driver.aguardar(kVoltaMs + kRetencaoMs) && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{m.titulo});
    QCOMPARE(driver.textos(), QStringList{maiuscula(m.nome) + " foi " + m.gravado + "."});

    QCOMPARE(m_db->contar(m.tabela), 1);
    QCOMPARE(m_db->contar("gravacao_venda"), 1);
    QCOMPARE(m_db->contar("fila_impressao"), m.recibos);
    if (m.total)
        QCOMPARE(m.total(), m.valor);
    tela->reject();
    QVERIFY(!tela->isVisible());
}

void TstMovimentoIncerto::corteAntesDoCommit_data()
{
    respostaPerdida_data();
}

// The connection is cut before the COMMIT reaches the server: nothing is
// written and the user is told so; done again, the movement is saved once.
void TstMovimentoIncerto::corteAntesDoCommit()
{
    QFETCH(QString, nome);
    const Movimento m = movimento(nome);
    std::unique_ptr<QDialog> tela = m.abrir();
    tela->show();

    const int cortes = m_rele->cortes();
    m_rele->cortarAntes("COMMIT");
    const QString resposta = fazer(m, tela.get(), kVoltaMs);
    if (resposta.startsWith(QStringLiteral("A conexão com o banco de dados caiu enquanto"))) {
        // The server was still undoing the cut session when the station
        // read its key: it said it was checking, and the answer follows.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QVERIFY2(driver.aguardar(kVoltaMs) && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{maiuscula(m.nome) + " não foi " + m.gravado
                                              + ": nada foi registrado, faça de novo."});
    } else {
        // While the server has not yet seen the cut, the station adds that its
        // interrupted save still holds the data.
        const QString perdida =
            QStringLiteral("A conexão com o banco de dados foi perdida. A operação não foi gravada.");
        QVERIFY2(resposta == perdida
                     || resposta.startsWith(perdida + QStringLiteral("\nOs dados estão presos "
                                                                     "pela gravação interrompida "
                                                                     "desta estação")),
                 qPrintable(resposta));
    }
    QCOMPARE(m_rele->cortes(), cortes + 1);
    QCOMPARE(m_db->contar(m.tabela) + m_db->contar("gravacao_venda") + m_db->contar("fila_impressao"),
             0);

    // Done again: no box after the question.
    ModalDriver driver;
    m.responder(driver);
    m.acionar(tela.get());
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.caixasDeMensagem(), 1);
    QCOMPARE(m_db->contar(m.tabela), 1);
    QCOMPARE(m_db->contar("gravacao_venda"), 1);
    QCOMPARE(m_db->contar("fila_impressao"), m.recibos);
    if (m.total)
        QCOMPARE(m.total(), m.valor);
}

// The commit's answer is lost and the server, once back, has not kept it (it
// went down before the commit reached its disk): the user is told nothing was
// saved, the description is still there, and the withdrawal is made again once.
void TstMovimentoIncerto::naoGravadaAposVerificar()
{
    const Movimento m = movimento("retirada");
    std::unique_ptr<QDialog> tela = m.abrir();
    tela->show();
    const QString direta = m_estacao->outraConexao(QStringLiteral("direta"));
    QVERIFY(!direta.isEmpty());

    m_rele->segurarAoVer("COMMIT", kRetencaoMs);
    QVERIFY(fazer(m, tela.get(), kVoltaMs).startsWith("A conexão com o banco de dados caiu"));
    QSqlDatabase db = QSqlDatabase::database(direta);
    const auto contar = [&db] {
        QSqlQuery q(db);
        return q.exec("select count(*) from gravacao_venda") && q.next() ? q.value(0).toInt() : -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(contar(), 1, kRetencaoMs);
    QSqlQuery apagar(db);
    for (const char *sql : {"delete from retirada", "delete from fila_impressao", "delete from gravacao_venda"})
        QVERIFY(apagar.exec(sql));

    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QVERIFY2(driver.aguardar(kVoltaMs + kRetencaoMs) && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Retirada"});
        QCOMPARE(driver.textos(),
                 QStringList{"A retirada não foi gravada: nada foi registrado, faça de novo."});
    }
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_obs")->text(), QStringLiteral("troco"));

    ModalDriver driver;
    m.responder(driver);
    m.acionar(tela.get());
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("retirada"), 1);
    QCOMPARE(m_db->contar("fila_impressao"), 1);
    QVERIFY(filho<QLineEdit>(tela.get(), "lineEdit_obs")->text().isEmpty());
}

void TstMovimentoIncerto::pagoPorOutraEstacao_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("pessoa");
    QTest::addColumn<QString>("pago");
    QTest::addColumn<int>("caixa");   // who paid at the other station
    QTest::addColumn<QString>("usuario");
    // A waiter is paid once from each session's own fee: caio's, at another station.
    QTest::newRow("garçom") << "garçom" << kWal << "Wal Garçom" << 3 << "caio";
    QTest::newRow("entregador") << "entregador" << kMoto << "Mia Moto" << 5 << "eva";
}

// The screen read no payment of the person, but another station paid them
// before this one's press: nothing is written and the user is told by whom
// and when.
void TstMovimentoIncerto::pagoPorOutraEstacao()
{
    QFETCH(QString, nome);
    QFETCH(int, pessoa);
    QFETCH(QString, pago);
    QFETCH(int, caixa);
    QFETCH(QString, usuario);
    const Movimento m = movimento(nome);
    std::unique_ptr<QDialog> tela = m.abrir();
    tela->show();
    if (nome == QLatin1String("entregador")) {
        clicarLinha(filho<QTableView>(tela.get(), "tableView_entregador"), 0, kMoto);
        QVERIFY(filho<QPushButton>(tela.get(), "pushButton_pagamento")->isEnabled());
    }
    QVERIFY(m_db->exec(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, "
                                      "user_caixa, horario, valor) values (%1, %2, '%3', %4, 7)")
                           .arg(pessoa).arg(caixa).arg(usuario).arg(kInicio + 3600)));

    QCOMPARE(fazer(m, tela.get()),
             QStringLiteral("O pagamento de %1 já foi feito por %2 em 05/03/24 19:00: nada foi "
                            "gravado.").arg(pago, usuario));
    QCOMPARE(m_db->contar("pagtoentregador"), 1);
    QCOMPARE(m_db->contar("gravacao_venda") + m_db->contar("fila_impressao"), 0);
    if (nome == QLatin1String("entregador"))
        QVERIFY(!filho<QPushButton>(tela.get(), "pushButton_pagamento")->isEnabled());
}

QTEST_MAIN(TstMovimentoIncerto)
#include "tst_movimentoincerto.moc"
