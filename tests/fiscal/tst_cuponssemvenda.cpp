// Coupons the device issued for sales that were never saved: found in the
// coupon folder against sat_venda (the real database, the standard SAT
// stand-in), shown to a manager and cancelled on the device.

#include "core/globais.h"
#include "core/relogio.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/buscacuponssemvenda.h"
#include "fiscal/cupomfiscal.h"
#include "fiscal/cuponsemverificacao.h"
#include "fiscal/cuponssemvenda.h"
#include "fiscal/pendenciasat.h"
#include "support/arquivocupom.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/respostasdialogos.h"
#include "support/satteste.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kImpressora = QStringLiteral("cupom:caixa-1");
const QString kTitulo = QStringLiteral("Cupons sem venda");

QStringList chaves(const BuscaCuponsSemVenda &busca)
{
    QStringList l;
    for (const CupomSemVenda &c : busca.cupons())
        l << c.chave;
    return l;
}

QStringList chavesNaTela(QWidget *tela)
{
    QStringList l;
    auto *tabela = tela->findChild<QTableWidget *>(QStringLiteral("tableWidget_cupons"));
    for (int i = 0; tabela && i < tabela->rowCount(); ++i)
        l << tabela->item(i, 0)->text();
    return l;
}

// "<key>: <the cancellation column>" of each row of the screen.
QStringList situacoesNaTela(QWidget *tela)
{
    QStringList l;
    auto *tabela = tela->findChild<QTableWidget *>(QStringLiteral("tableWidget_cupons"));
    for (int i = 0; tabela && i < tabela->rowCount(); ++i)
        l << tabela->item(i, 0)->text() + QStringLiteral(": ") + tabela->item(i, 2)->text();
    return l;
}

const QString kEmVerificacao =
    QStringLiteral("Em verificação: a venda deste cupom ainda pode estar sendo gravada");

} // namespace

class TstCuponsSemVenda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void lista();
    void leituraFalha();
    void naEntrada();
    void cancelamento_data();
    void cancelamento();
    void linhaDeOutraSessao();
    void vendaIncertaNestaEstacao();
    void semSondarDentroDeTransacao();
    void pedidoCancelado_data();
    void pedidoCancelado();

private:
    // The coupon of a new order, issued by the stand-in; without `gravada`
    // its row goes, as with a sale whose commit never came.
    bool emitir(bool gravada, CupomEmitido *cupom);
    QStringList chamadas(const QString &funcao) const;
    // "Cancelar no SAT" on the coupon of `chave`, on a screen just read: the
    // box that refuses it while its sale may stand; no call to the device.
    void cancelamentoRecusado(const QString &chave);

    std::unique_ptr<EstacaoSat> m_sat;
    std::unique_ptr<QTemporaryDir> m_cupons;
};

void TstCuponsSemVenda::initTestCase()
{
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), m_sat->pasta(), "libsat"));
    QString erro;
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

void TstCuponsSemVenda::init()
{
    QVERIFY(m_sat->db().exec("delete from sat_venda"));
    QVERIFY(m_sat->prepararEmissao(m_cupons));
    gTipoUsuario = 2;
}

void TstCuponsSemVenda::cleanup()
{
    Relogio::liberar();
    ::satOcupado = false;
}

void TstCuponsSemVenda::cleanupTestCase()
{
    gSatAtivo = 0;
    gDirCupons.clear();
    gAmbienteSat.clear();
    m_sat.reset();
}

bool TstCuponsSemVenda::emitir(bool gravada, CupomEmitido *cupom)
{
    const int id = PedidoCupom::inserirPedido({{5, 10, "2", "6.00", 1}}, QStringLiteral("12.00"));
    if (id == 0
        || !m_sat->db().exec(QStringLiteral("update pedido set pagamento=1 where id_pedido=%1").arg(id)))
        return false;
    ModalDriver driver;
    if (!CupomFiscal::emitirPedido(nullptr, id, kImpressora, false, QString(), false, cupom)
        || !cupom->emitido() || !driver.ok())
        return false;
    // The emission's record, settled: its sale seen saved, or (the coupon
    // left without one) the station's start having told of it.
    if (!PendenciasSat::apagarDaChave(gDirCupons, cupom->chave))
        return false;
    return gravada
           || m_sat->db().exec(QStringLiteral("delete from sat_venda where pedido=%1").arg(id));
}

QStringList TstCuponsSemVenda::chamadas(const QString &funcao) const
{
    QStringList l;
    for (const QStringList &c : m_sat->roteiro().chamadas()) {
        if (c.value(0) == funcao)
            l << c.value(3);
    }
    return l;
}

// Only the sale coupon without a row and without a cancellation file is
// listed; a recorded one, one cancelled on the device and a file older than
// the days looked at are not. Another coupon of the device after it takes
// its cancellation away, and so do 30 minutes.
void TstCuponsSemVenda::lista()
{
    CupomEmitido cancelado, gravado, semVenda, antigo;
    QVERIFY(emitir(false, &cancelado));
    QString motivo;
    QVERIFY2(CupomFiscal::cancelarEmitido(cancelado, &motivo), qPrintable(motivo));
    QVERIFY(emitir(false, &antigo));
    QVERIFY(emitir(true, &gravado));
    QVERIFY(emitir(false, &semVenda));
    QFile velho(QDir(gDirCupons).filePath(antigo.chave + QStringLiteral(".xml")));
    QVERIFY(velho.open(QIODevice::ReadWrite));
    QVERIFY(velho.setFileTime(Relogio::agora().addDays(-4), QFileDevice::FileModificationTime));
    velho.close();
    QCOMPARE(QDir(gDirCupons).entryList(QDir::Files).size(), 5);

    const QDateTime agora = Relogio::agora();
    BuscaCuponsSemVenda busca(gDirCupons);
    QVERIFY(busca.buscar(agora));
    QCOMPARE(chaves(busca), QStringList{semVenda.chave});
    const CupomSemVenda c = busca.cupons().value(0);
    QVERIFY(qAbs(c.emissao.secsTo(agora)) < 120);
    QVERIFY(c.cancelavel(agora));
    QVERIFY(!c.cancelavel(c.emissao.addSecs(30 * 60)));

    // Looking further back finds the old one, whose device issued more since.
    BuscaCuponsSemVenda semana(gDirCupons, 7);
    QVERIFY(semana.buscar(agora));
    QCOMPARE(chaves(semana), (QStringList{antigo.chave, semVenda.chave}));
    QVERIFY(!semana.cupom(antigo.chave)->cancelavel(agora));

    CupomEmitido depois;
    QVERIFY(emitir(true, &depois));
    QVERIFY(busca.buscar(agora));
    QCOMPARE(chaves(busca), QStringList{semVenda.chave});
    QVERIFY(!busca.cupons().value(0).cancelavel(agora));
}

// A failed read of sat_venda is no "no record": nothing is listed and the
// box says the coupons were not checked.
void TstCuponsSemVenda::leituraFalha()
{
    CupomEmitido semVenda;
    QVERIFY(emitir(false, &semVenda));
    QVERIFY(m_sat->db().exec("rename table sat_venda to sat_venda_fora"));
    BuscaCuponsSemVenda busca(gDirCupons);
    const bool lida = busca.buscar(Relogio::agora());
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    CuponsSemVenda::verificar(nullptr);
    QVERIFY(m_sat->db().exec("rename table sat_venda_fora to sat_venda"));

    QVERIFY(!lida);
    QVERIFY(busca.cupons().isEmpty());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{kTitulo});
    QVERIFY2(driver.textos().value(0).contains(QStringLiteral("não foram conferidos")),
             qPrintable(driver.textos().value(0)));
}

// The check at the start and at the cash screen: the screen with the key
// and time of each coupon; nothing at all when there is none or the
// station has no SAT.
void TstCuponsSemVenda::naEntrada()
{
    {
        CupomEmitido gravado;
        QVERIFY(emitir(true, &gravado));
        ModalDriver driver;
        CuponsSemVenda::verificar(nullptr);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QVERIFY(driver.registros().isEmpty());
    }
    CupomEmitido semVenda;
    QVERIFY(emitir(false, &semVenda));
    QStringList naTela;
    ModalDriver driver;
    driver.responderDialogo(fecharCuponsSemVenda(&naTela));
    CuponsSemVenda::verificar(nullptr);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{kTitulo});
    QCOMPARE(driver.registros().value(0).classe, QStringLiteral("CuponsSemVenda"));
    QCOMPARE(naTela.size(), 1);
    const QString hora = naTela.value(0).section(QLatin1Char(' '), 1);
    QCOMPARE(naTela.value(0).section(QLatin1Char(' '), 0, 0), semVenda.chave);
    QVERIFY2(QDateTime::fromString(hora, QStringLiteral("dd/MM/yyyy hh:mm:ss")).isValid(),
             qPrintable(hora));

    const int satAtivo = gSatAtivo;
    gSatAtivo = 0;
    ModalDriver semSat;
    CuponsSemVenda::verificar(nullptr);
    gSatAtivo = satAtivo;
    QVERIFY(semSat.registros().isEmpty());
}

void TstCuponsSemVenda::cancelamento_data()
{
    QTest::addColumn<int>("tipo");           // the logged user's role
    QTest::addColumn<QString>("senha");      // typed for "bia" (null: not asked)
    QTest::addColumn<int>("minutos");        // clock after the emission
    QTest::addColumn<bool>("outroDepois");   // the device issued another coupon since
    QTest::addColumn<bool>("recusa");        // the device refuses
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QString>("texto");      // in the last box
    QTest::addColumn<bool>("cancelado");

    const QString erro = QStringLiteral("Erro no Cancelamento do Cupom");
    const QString sefaz = QStringLiteral("SEFAZ");
    QTest::newRow("gerente logado") << 2 << QString() << 0 << false << false
                                    << QStringList{kTitulo} << "cancelado no SAT" << true;
    QTest::newRow("caixa, senha da gerente")
        << 4 << QStringLiteral("gerente1") << 29 << false << false
        << QStringList{"Senha", kTitulo} << "cancelado no SAT" << true;
    QTest::newRow("caixa, senha errada") << 4 << QStringLiteral("errada") << 0 << false << false
                                         << QStringList{"Senha", "Trocar Usuário"}
                                         << "Senha Incorreta" << false;
    QTest::newRow("30 minutos depois") << 2 << QString() << 31 << false << false
                                       << QStringList{kTitulo} << sefaz << false;
    QTest::newRow("outro cupom depois") << 2 << QString() << 0 << true << false
                                        << QStringList{kTitulo} << sefaz << false;
    QTest::newRow("SAT recusa") << 2 << QString() << 0 << false << true << QStringList{erro}
                                << "SAT bloqueado" << false;
}

// The chosen coupon is cancelled on the device only within its time, as the
// device's last sale and with a manager's rights; once cancelled its
// cancellation file is in the folder and it is no longer listed.
void TstCuponsSemVenda::cancelamento()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(int, minutos);
    QFETCH(bool, outroDepois);
    QFETCH(bool, recusa);
    QFETCH(QStringList, titulos);
    QFETCH(QString, texto);
    QFETCH(bool, cancelado);

    CupomEmitido semVenda, outro;
    QVERIFY(emitir(false, &semVenda));
    if (outroDepois)
        QVERIFY(emitir(true, &outro));
    if (recusa)
        QVERIFY(m_sat->roteiro().definir(QJsonObject{
            {"CancelarUltimaVenda",
             QJsonObject{{"codigo", "07007"}, {"mensagem", "SAT bloqueado pela SEFAZ"}}}}));
    Relogio::fixar(Relogio::agora().addSecs(minutos * 60));
    gTipoUsuario = tipo;

    CuponsSemVenda tela;
    QVERIFY(tela.buscar());
    QCOMPARE(chavesNaTela(&tela), QStringList{semVenda.chave});
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    m_sat->roteiro().limpar();

    ModalDriver driver;
    if (!senha.isNull())
        driver.responderDialogo(digitarSenha(QStringLiteral("bia"), senha));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelarSat"), Qt::LeftButton);
    QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), titulos);
    QVERIFY2(driver.textos().constLast().contains(texto), qPrintable(driver.textos().constLast()));
    if (texto == QLatin1String("SEFAZ"))
        QVERIFY(driver.textos().constLast().contains(semVenda.chave));

    const bool tentou = !(senha == QLatin1String("errada") || minutos > 30 || outroDepois);
    QCOMPARE(chamadas(QStringLiteral("CancelarUltimaVenda")),
             tentou ? QStringList{semVenda.chave} : QStringList());
    BuscaCuponsSemVenda busca(gDirCupons);
    QVERIFY(busca.buscar(Relogio::agora()));
    QCOMPARE(chaves(busca), cancelado ? QStringList() : QStringList{semVenda.chave});
    QCOMPARE(tela.isVisible(), !cancelado);
}

void TstCuponsSemVenda::cancelamentoRecusado(const QString &chave)
{
    CuponsSemVenda tela;
    QVERIFY(tela.buscar());
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    auto *tabela = tela.findChild<QTableWidget *>(QStringLiteral("tableWidget_cupons"));
    QVERIFY(situacoesNaTela(&tela).contains(chave + QStringLiteral(": ") + kEmVerificacao));
    for (int i = 0; i < tabela->rowCount(); ++i) {
        if (tabela->item(i, 0)->text() == chave)
            tabela->selectRow(i);
    }
    m_sat->roteiro().limpar();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelarSat"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{kTitulo});
    QVERIFY2(driver.textos().value(0).contains(QStringLiteral("está em verificação")),
             qPrintable(driver.textos().value(0)));
    QVERIFY(driver.textos().value(0).contains(chave));
    QCOMPARE(chamadas(QStringLiteral("CancelarUltimaVenda")), QStringList());
    QVERIFY(tela.isVisible());
}

// Another station's sale wrote the coupon's row in a transaction not yet
// ended: the plain read does not see it, the probe does, at once, and the
// coupon is not offered. Once that transaction commits the coupon has its sale
// and is gone from the list. The probe holds nothing: a coupon probed without
// a row takes its row at once from another session.
void TstCuponsSemVenda::linhaDeOutraSessao()
{
    CupomEmitido emCurso, semVenda;
    QVERIFY(emitir(false, &emCurso));
    QVERIFY(emitir(false, &semVenda));
    const QString nome = m_sat->db().abrirOutraConexao(QStringLiteral("outra-estacao"));
    QVERIFY(!nome.isEmpty());
    QSqlDatabase outra = QSqlDatabase::database(nome);
    QSqlQuery q(outra);
    QVERIFY(q.exec(QStringLiteral("set session innodb_lock_wait_timeout=1")));
    QVERIFY(outra.transaction());
    // A failed step leaves no row held for the next test.
    auto desfazer = qScopeGuard([&outra] { outra.rollback(); });
    QVERIFY2(q.exec(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status,"
                                   " timestamp) values (9001, '%1', '', 1, 0)")
                        .arg(emCurso.chave)),
             qPrintable(q.lastError().text()));

    BuscaCuponsSemVenda busca(gDirCupons);
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(busca.buscar(Relogio::agora()));
    // A wait on the held row would last the station's lock wait (1 s) at least.
    QVERIFY2(relogio.elapsed() < 1000, qPrintable(QString::number(relogio.elapsed())));
    QCOMPARE(chaves(busca), (QStringList{emCurso.chave, semVenda.chave}));
    QVERIFY(busca.cupom(emCurso.chave)->emVerificacao);
    QVERIFY(!busca.cupom(emCurso.chave)->cancelavel(Relogio::agora()));
    QVERIFY(!busca.cupom(semVenda.chave)->emVerificacao);
    QVERIFY(busca.cupom(semVenda.chave)->cancelavel(Relogio::agora()));

    // Nothing of the probe is held: the other session writes a row of the
    // key probed without one, in its open transaction, without waiting.
    QSqlQuery outraLinha(outra);
    QVERIFY2(outraLinha.exec(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data,"
                                            " status, timestamp) values (9002, '%1', '', 1, 0)")
                                 .arg(semVenda.chave)),
             qPrintable(outraLinha.lastError().text()));

    cancelamentoRecusado(emCurso.chave);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(outra.commit());
    desfazer.dismiss();
    QVERIFY(busca.buscar(Relogio::agora()));
    QCOMPARE(chaves(busca), QStringList());
}

// A sale whose commit's answer was lost keeps its coupon "em verificação" at
// this station until its outcome is known; then it is offered again.
void TstCuponsSemVenda::vendaIncertaNestaEstacao()
{
    CupomEmitido incerto;
    QVERIFY(emitir(false, &incerto));
    CuponsEmVerificacao::adicionar(incerto.chave);
    cancelamentoRecusado(incerto.chave);
    CuponsEmVerificacao::remover(incerto.chave);
    QVERIFY(!QTest::currentTestFailed());

    BuscaCuponsSemVenda busca(gDirCupons);
    QVERIFY(busca.buscar(Relogio::agora()));
    QCOMPARE(chaves(busca), QStringList{incerto.chave});
    QVERIFY(!busca.cupons().value(0).emVerificacao);
    QVERIFY(busca.cupons().value(0).cancelavel(Relogio::agora()));
}

// The probe's locks would last a caller's transaction: inside one nothing is
// probed, and the read counts as failed.
void TstCuponsSemVenda::semSondarDentroDeTransacao()
{
    CupomEmitido semVenda;
    QVERIFY(emitir(false, &semVenda));
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    BuscaCuponsSemVenda busca(gDirCupons);
    const bool lida = busca.buscar(Relogio::agora());
    QVERIFY(db.rollback());
    QVERIFY(!lida);
    QVERIFY(busca.cupons().isEmpty());
}

void TstCuponsSemVenda::pedidoCancelado_data()
{
    QTest::addColumn<int>("status");     // the order's, after the device refused (0: live sale)
    QTest::addColumn<QString>("entrada"); // pedido.user_entrada
    QTest::addColumn<QString>("motivo"); // in the list's row; %1 the order (empty: not listed)
    QTest::newRow("venda viva") << 0 << "PRATOLIVRE" << QString();
    QTest::newRow("cancelado pelo iFood") << 32384 << "IFOOD"
        << QStringLiteral("Pedido %1 cancelado pelo iFood; o SAT não cancelou o cupom");
    QTest::newRow("cancelado pelo serviço online") << 32 << "PRATOLIVRE"
        << QStringLiteral("Pedido %1 cancelado pelo Pratolivre; o SAT não cancelou o cupom");
    QTest::newRow("cancelado pela loja") << 32 << "bia"
        << QStringLiteral("Pedido %1 cancelado; o SAT não cancelou o cupom");
    QTest::newRow("pedido de cancelamento pendente") << 8192 << "IFOOD" << QString();
}

// The coupon of an order cancelled while the device refused to cancel it
// keeps its row at 1: it is listed with its order, and leaves the list once
// cancelled there. The coupon of a live sale is never listed.
void TstCuponsSemVenda::pedidoCancelado()
{
    QFETCH(int, status);
    QFETCH(QString, entrada);
    QFETCH(QString, motivo);
    CupomEmitido cupom;
    QVERIFY(emitir(true, &cupom));
    const int id = m_sat->db()
                       .valor(QStringLiteral("select pedido from sat_venda where nomearquivo='%1'")
                                  .arg(cupom.chave))
                       .toInt();
    QVERIFY(id > 0);
    QVERIFY(m_sat->db().exec(QStringLiteral("update pedido set user_entrada='%1' where id_pedido=%2")
                                 .arg(entrada).arg(id)));
    if (status != 0) {
        QVERIFY(m_sat->db().exec(
            QStringLiteral("update pedido set status=%1 where id_pedido=%2").arg(status).arg(id)));
        QVERIFY(m_sat->roteiro().definir(QJsonObject{
            {"CancelarUltimaVenda",
             QJsonObject{{"codigo", "07007"}, {"mensagem", "SAT bloqueado pela SEFAZ"}}}}));
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        CupomFiscal::cancelarPedido(nullptr, id, kImpressora);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(chamadas(QStringLiteral("CancelarUltimaVenda")), QStringList{cupom.chave});
        QCOMPARE(m_sat->db().contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(id)), 1);
    }
    m_sat->roteiro().limpar();
    QVERIFY(m_sat->roteiro().definir(QJsonObject()));

    CuponsSemVenda tela;
    QVERIFY(tela.buscar());
    if (motivo.isEmpty()) {
        QVERIFY(chavesNaTela(&tela).isEmpty());
        return;
    }
    const QStringList situacoes = situacoesNaTela(&tela);
    QCOMPARE(situacoes.size(), 1);
    QVERIFY2(situacoes.value(0).startsWith(cupom.chave + QStringLiteral(": Possível até ")),
             qPrintable(situacoes.value(0)));
    QVERIFY2(situacoes.value(0).endsWith(QLatin1Char('\n') + motivo.arg(id)),
             qPrintable(situacoes.value(0)));

    // Cancelled from the list: out of it.
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelarSat"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Cupom %1 cancelado no SAT.").arg(cupom.chave)});
    QCOMPARE(chamadas(QStringLiteral("CancelarUltimaVenda")), QStringList{cupom.chave});
    BuscaCuponsSemVenda busca(gDirCupons);
    QVERIFY(busca.buscar(Relogio::agora()));
    QVERIFY(chaves(busca).isEmpty());
    QVERIFY(!tela.isVisible());
}

QTEST_MAIN(TstCuponsSemVenda)
#include "tst_cuponssemvenda.moc"
