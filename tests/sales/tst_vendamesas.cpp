// The sales screen's tables tab: the open tables, a table's lines, the total
// check, reopening, clearing and the bill of a table with the real dialogs.

#include "core/globais.h"
#include "core/relogio.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QSpinBox>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");
const QDateTime kAgora(QDate(2026, 3, 10), QTime(20, 0));

class VendaTeste : public Venda
{
public:
    using Venda::Venda;
    using Venda::apagarMesa;
    using Venda::comandaSel;
    using Venda::conferirTotalMesa;
    using Venda::idMesaSel;
    using Venda::idPedidoMesa;
    using Venda::linhaMesa;
    using Venda::modelItensMesa;
    using Venda::modelMesas;

    QList<QPair<int, int>> comandas;   // (table row, comanda) of each comanda dialog

protected:
    void abrirComanda(int linha, int comanda) override { comandas << qMakePair(linha, comanda); }
};

QTableView *mesas(QWidget *v)
{
    return filho<QTableView>(v, "tableView_mesas");
}

// Selects one cell of the tables list and clicks it, as the cashier does.
void clicarMesa(QWidget *v, int linha, int coluna = 1)
{
    QTableView *vista = mesas(v);
    const QModelIndex i = vista->model()->index(linha, coluna);
    vista->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    emit vista->clicked(i);
}

void duploCliqueMesa(QWidget *v, int linha)
{
    QTableView *vista = mesas(v);
    emit vista->doubleClicked(vista->model()->index(linha, 1));
}

// Answers the line dialog: new quantity and note, then "Ok".
std::function<void(QWidget *)> alterarItem(int qtde, const QString &obs)
{
    return [=](QWidget *w) {
        w->findChild<QSpinBox *>("spinBox_qtde")->setValue(qtde);
        w->findChild<QLineEdit *>("lineEdit_obs")->setText(obs);
        QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
    };
}

void duploCliqueLinha(QWidget *v, int linha)
{
    auto *vista = filho<QTableWidget>(v, "tableWidget_mesadetalhe");
    emit vista->doubleClicked(vista->model()->index(linha, 2));
}

void botao(QWidget *v, const char *nome)
{
    QTest::mouseClick(filho<QPushButton>(v, nome), Qt::LeftButton);
}

} // namespace

class TstVendaMesas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lista();
    void escolhaDaMesa();
    void conferirTotal_data();
    void conferirTotal();
    void fecharConta();
    void fecharContaSemEscolha();
    void reabrir();
    void apagar_data();
    void apagar();
    void apagarFalha();

    void alterarItem_data();
    void alterarItem();
    void alterarItemFalha();
    void alterarItemPermissao_data();
    void alterarItemPermissao();
    void apagarItem();
    void apagarUltimoItem();
    void comanda();
    void mudarMesa();
    void moverItens();
    void cashback();

private:
    QString linhasPedido();
    std::unique_ptr<VendaTeste> abrir();
    void gatilho(const QString &tabela, const QString &momento);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<GlobaisFechamento> m_globais;
    QStringList m_gatilhos;
};

void TstVendaMesas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_globais.reset(new GlobaisFechamento);
    QString erro;
    QVERIFY2(carregarCardapioVenda(&erro), qPrintable(erro));
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

void TstVendaMesas::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kEstacao));
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido_detalhe", "delete from defmesa", "delete from alteracao",
        "insert into defmesa (numero, nummesa, apelido) values (1, '1', ''), (2, 'Varanda', ''),"
        " (3, '3', '')"}));
    Relogio::fixar(kAgora);
    gQtdeMesas = 3;
    gComandaBase = 100;
    gComandaQtde = 0;
    gLojaConfig = 0;
    gAuditoria = false;
}

void TstVendaMesas::cleanup()
{
    for (const QString &g : qAsConst(m_gatilhos))
        m_db->exec(QStringLiteral("drop trigger if exists %1").arg(g));
    m_gatilhos.clear();
    Relogio::liberar();
    gTipoUsuario = 4;
}

// The screen opened by a cashier, then the tables of the test: table 1 open
// with its bill printed and an empty order; table 2 open for 3 people with a
// half-and-half pizza (Calabresa 40, Mussarela 50) with a Catupiry border and
// two drinks on comanda 101, stored total 66; number 3 with an unopened and a
// closed occupancy.
std::unique_ptr<VendaTeste> TstVendaMesas::abrir()
{
    std::unique_ptr<VendaTeste> v;
    {
        ModalDriver driver;
        v.reset(new VendaTeste(nullptr));
        [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    }
    const qint64 abertura = kAgora.toSecsSinceEpoch() - 3600;
    [&] {
        QVERIFY(m_db->exec(QStringList{
            "delete from mesa", "delete from pedido",
            QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa,"
                           " num_pessoas, block) values (71, 1, %1, 0, 2, 1), (70, 2, %1, 0, 3, 0),"
                           " (72, 3, 0, 0, 0, 0), (73, 3, %1, %2, 4, 1)")
                .arg(abertura)
                .arg(abertura + 60),
            "insert into pedido (id_pedido, id_mesa, total, desconto, voucher, obsfinal, cpf,"
            " status) values (710, 71, 0, 0, 0, 'Ana', '', 1), (700, 70, 66, 2, 1.5, 'Bia', '', 1),"
            " (720, 72, 0, 0, 0, '', '', 0), (730, 73, 10, 0, 0, '', '', 16)",
            "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao,"
            " comanda, id_usuario) values (700, 1, 1000, 1, '', 40, 2, 0, 3),"
            " (700, 2, 1000, 1, '', 50, 2, 0, 3), (700, 4, 1000, 1, '', 4, 1, 0, 3),"
            " (700, 5, 1001, 2, '', 6, 1, 101, 3)"}));
    }();
    return v;
}

// A trigger that makes every statement of that kind on the table fail.
void TstVendaMesas::gatilho(const QString &tabela, const QString &momento)
{
    const QString nome = QStringLiteral("falha_%1_%2").arg(tabela).arg(m_gatilhos.size());
    QVERIFY(m_db->exec(QStringLiteral("create trigger %1 %2 on %3 for each row signal sqlstate"
                                      " '45000' set message_text='falha'")
                           .arg(nome, momento, tabela)));
    m_gatilhos << nome;
}

// "Ler Mesas": open tables only, in number order, with the bill state and the
// table's name; the ids and the tax number hidden.
void TstVendaMesas::lista()
{
    auto v = abrir();
    auto *detalhe = filho<QTableWidget>(v.get(), "tableWidget_mesadetalhe");
    detalhe->setRowCount(2);
    detalhe->setItem(0, 0, new QTableWidgetItem(QStringLiteral("x")));
    botao(v.get(), "pushButton_lermesas");
    QSqlQueryModel *m = v->modelMesas;
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(0, 1).data().toInt(), 1);
    QCOMPARE(m->index(0, 8).data().toString(), QString("Ana"));
    QCOMPARE(m->index(0, 10).data().toString(), QString("FECHADA"));
    QCOMPARE(m->index(1, 1).data().toInt(), 2);
    QCOMPARE(m->index(1, 3).data().toInt(), 3);
    QCOMPARE(m->index(1, 5).data().toDouble(), 66.0);
    QCOMPARE(m->index(1, 9).data().toDouble(), 1.5);
    QCOMPARE(m->index(1, 10).data().toString(), QString("ABERTA"));
    QCOMPARE(m->index(1, 11).data().toString(), QString("Varanda"));
    const QStringList titulos{"Mesa", "Abertura", "Pessoas", "Total\n(R$)", "Desconto\n(R$)",
                              "Nome", "Voucher"};
    const QList<int> colunas{1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < colunas.size(); ++i)
        QCOMPARE(m->headerData(colunas[i], Qt::Horizontal).toString(), titulos[i]);
    for (int c : {0, 4, 7})
        QVERIFY(mesas(v.get())->isColumnHidden(c));
    QCOMPARE(detalhe->rowCount(), 0);
    QVERIFY(!detalhe->item(0, 0));
}

// A click on a table keeps its row and ids and draws its lines; a click on a
// line takes its comanda.
void TstVendaMesas::escolhaDaMesa()
{
    auto v = abrir();
    botao(v.get(), "pushButton_lermesas");
    v->comandaSel = 7;
    clicarMesa(v.get(), 1);
    QCOMPARE(v->linhaMesa, 1);
    QCOMPARE(v->idMesaSel, 70);
    QCOMPARE(v->idPedidoMesa, 700);
    QCOMPARE(v->comandaSel, 0);
    auto *detalhe = filho<QTableWidget>(v.get(), "tableWidget_mesadetalhe");
    QCOMPARE(detalhe->rowCount(), 4);
    QVERIFY(detalhe->item(0, 2)->text().startsWith(QLatin1String("1/2 ")));
    // The split pizza is worth its dearest flavour once: the stored 66 stands.
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(), 66.0);

    auto *vista = filho<QTableWidget>(v.get(), "tableWidget_mesadetalhe");
    emit vista->clicked(vista->model()->index(3, 2));
    QCOMPARE(v->comandaSel, 101);
    emit vista->clicked(vista->model()->index(0, 2));
    QCOMPARE(v->comandaSel, 0);
}

void TstVendaMesas::conferirTotal_data()
{
    QTest::addColumn<double>("gravado");
    QTest::addColumn<bool>("corrigido");
    QTest::newRow("igual") << 66.0 << false;
    QTest::newRow("um centavo acima") << 66.01 << true;
    QTest::newRow("um centavo abaixo") << 65.99 << true;
    QTest::newRow("soma das linhas") << 106.0 << true;   // every flavour at full price
}

// The stored total against the value of the lines by the order-total rule.
void TstVendaMesas::conferirTotal()
{
    QFETCH(double, gravado);
    QFETCH(bool, corrigido);
    auto v = abrir();
    QVERIFY(m_db->exec(QStringLiteral("update pedido set total=%1 where id_pedido=700")
                           .arg(gravado, 0, 'f', 2)));
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(), 66.0);
    // The list was read again when the click corrected the total.
    QCOMPARE(v->modelMesas->index(1, 5).data().toDouble(), 66.0);

    QVERIFY(m_db->exec(QStringLiteral("update pedido set total=%1 where id_pedido=700")
                           .arg(gravado, 0, 'f', 2)));
    QCOMPARE(v->conferirTotalMesa(float(gravado), 700, v->modelItensMesa), corrigido);
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(),
             corrigido ? 66.0 : gravado);
}

// A total changed elsewhere: the first double-click puts it right, the next
// opens the bill, which the cashier closes with a cheque.
void TstVendaMesas::fecharConta()
{
    auto v = abrir();
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    QVERIFY(m_db->exec("update pedido set total=99 where id_pedido=700"));
    botao(v.get(), "pushButton_lermesas");
    mesas(v.get())->selectionModel()->select(v->modelMesas->index(1, 1),
                                             QItemSelectionModel::ClearAndSelect);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        duploCliqueMesa(v.get(), 1);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Fechar Mesas"});
        QCOMPARE(driver.textos(), QStringList{"Valores Atualizados!"});
    }
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(), 66.0);

    mesas(v.get())->selectionModel()->select(v->modelMesas->index(1, 1),
                                             QItemSelectionModel::ClearAndSelect);
    ModalDriver driver;
    QString classe, mesa;
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        mesa = w->findChild<QLabel *>("label_nummesa")->text();
        escolherFormaPagamento(w, 4);
        QTimer::singleShot(0, w, [w] { clicarBotao(w, "pushButton_fecharconta"); });
    });
    duploCliqueMesa(v.get(), 1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QString("FechamentoConta"));
    QCOMPARE(mesa, QString("2"));
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=700").toInt(), 16);
    QVERIFY(m_db->valor("select fechamento_mesa from mesa where id_mesa=70").toLongLong() > 0);
    QCOMPARE(v->modelMesas->rowCount(), 1);
    QCOMPARE(v->modelMesas->index(0, 1).data().toInt(), 1);
}

// The double-click needs exactly one chosen cell, and tables to close.
void TstVendaMesas::fecharContaSemEscolha()
{
    auto v = abrir();
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    mesas(v.get())->selectRow(1);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        duploCliqueMesa(v.get(), 1);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Fechar conta"});
        QCOMPARE(driver.textos(), QStringList{"Favor Selecionar uma mesa!"});
    }
    QVERIFY(m_db->exec("update mesa set fechamento_mesa=1 where abertura_mesa>0"));
    v->modelMesas->clear();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    emit mesas(v.get())->doubleClicked(QModelIndex());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Fechar Mesas"});
    QCOMPARE(driver.textos(), QStringList{"Não temos mesas com conta em aberto!"});
}

// "Reabrir Mesa" opens a printed bill again, for one chosen table only.
void TstVendaMesas::reabrir()
{
    auto v = abrir();
    QVERIFY(m_db->exec("update mesa set taxaservico=1, couvert=1 where id_mesa=71"));
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 0);
    mesas(v.get())->selectRow(0);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        botao(v.get(), "pushButton_reabrirMesa");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Reabrir Mesa"});
        QCOMPARE(driver.textos(), QStringList{"Selecione somente uma mesa!"});
    }
    QCOMPARE(m_db->valor("select block from mesa where id_mesa=71").toInt(), 1);

    clicarMesa(v.get(), 0);
    {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Não"));
        botao(v.get(), "pushButton_reabrirMesa");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(m_db->valor("select block from mesa where id_mesa=71").toInt(), 1);

    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    botao(v.get(), "pushButton_reabrirMesa");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Confirma?"});
    QCOMPARE(m_db->valor("select concat_ws('|', block, taxaservico, couvert) from mesa"
                         " where id_mesa=71").toString(),
             QString("0|0|0"));
    QCOMPARE(v->modelMesas->index(0, 10).data().toString(), QString("ABERTA"));
}

void TstVendaMesas::apagar_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("tag48");
    QTest::addColumn<QString>("senha");   // typed by bia, the manager; empty: not asked
    QTest::addColumn<bool>("apaga");
    QTest::addColumn<QStringList>("caixas");   // boxes before the confirmation
    QTest::newRow("admin sem senha") << 1 << "SIM" << "" << true << QStringList{};
    QTest::newRow("caixa com senha do gerente") << 4 << "SIM" << "gerente1" << true
                                                << QStringList{};
    QTest::newRow("caixa com senha errada")
        << 4 << "SIM" << "errada" << false
        << QStringList{"Senha Incorreta", "Senha Incorreta ou Usuário não permitido"};
    QTest::newRow("caixa, tag em minúsculas") << 4 << "sim" << "" << true << QStringList{};
    QTest::newRow("caixa sem tag") << 4 << "" << "" << true << QStringList{};
    QTest::newRow("admin e caixa") << 5 << "SIM" << "" << true << QStringList{};
    QTest::newRow("garçom") << 64 << "" << "" << false << QStringList{};
    QTest::newRow("entregador") << 16 << "SIM" << "" << false << QStringList{};
}

// "Apagar Mesa": who may, the manager's password, and the table cleared and
// given a fresh unopened occupancy; a second press has no table left.
void TstVendaMesas::apagar()
{
    QFETCH(int, tipo);
    QFETCH(QString, tag48);
    QFETCH(QString, senha);
    QFETCH(bool, apaga);
    QFETCH(QStringList, caixas);
    auto v = abrir();
    QVERIFY(gravarConfigTeste(*m_db, 48, tag48));
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    gTipoUsuario = tipo;
    {
        ModalDriver driver;
        if (!senha.isEmpty())
            driver.responderDialogo(digitarSenha(QStringLiteral("bia"), senha));
        for (int i = 0; i < caixas.size(); ++i)
            driver.responder(QMessageBox::Ok);
        if (apaga) {
            driver.responderTexto(QStringLiteral("Sim"));
            driver.responder(QMessageBox::Ok);
        }
        botao(v.get(), "pushButton_apagarMesa");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QStringList textos = caixas;
        if (apaga)
            textos << "Confirma Apagar mesa?" << "Mesa Apagada!";
        QStringList vistos = driver.textos();
        vistos.removeAll(QString());   // the password dialog
        QCOMPARE(vistos, textos);
    }
    QCOMPARE(m_db->contar("mesa", "id_mesa=70"), apaga ? 0 : 1);
    QCOMPARE(m_db->contar("pedido", "id_pedido=700"), apaga ? 0 : 1);
    QCOMPARE(v->modelMesas->rowCount(), apaga ? 1 : 2);
    if (!apaga)
        return;
    QCOMPARE(m_db->contar("mesa", "num_mesa=2 and abertura_mesa=0 and fechamento_mesa=0"), 1);
    QCOMPARE(m_db->contar("pedido", "id_mesa=(select id_mesa from mesa where num_mesa=2)"
                                    " and total=0 and status=0"),
             1);
    QCOMPARE(v->idMesaSel, 0);
    QCOMPARE(v->idPedidoMesa, 0);

    // Pressed again with a cell still selected but the table gone: nothing else
    // is cleared or reopened.
    gTipoUsuario = 1;
    mesas(v.get())->selectionModel()->select(v->modelMesas->index(0, 1),
                                             QItemSelectionModel::ClearAndSelect);
    const int linhas = m_db->contar("mesa");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    botao(v.get(), "pushButton_apagarMesa");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar mesas"});
    QCOMPARE(driver.textos(), QStringList{"Selecione somente uma mesa!"});
    QCOMPARE(m_db->contar("mesa"), linhas);
    QCOMPARE(m_db->contar("mesa", "id_mesa=71"), 1);
}

// Clearing is all or nothing.
void TstVendaMesas::apagarFalha()
{
    auto v = abrir();
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    gatilho(QStringLiteral("pedido"), QStringLiteral("before insert"));
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    botao(v.get(), "pushButton_apagarMesa");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QString("Erro ao apagar Mesa!"));
    QCOMPARE(driver.titulos().last(), QString("Apagar mesas"));
    QCOMPARE(m_db->contar("mesa", "id_mesa=70"), 1);
    QCOMPARE(m_db->contar("pedido", "id_pedido=700"), 1);
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=700"), 4);
    QCOMPARE(m_db->contar("mesa", "num_mesa=2"), 1);
    QCOMPARE(v->idMesaSel, 70);
}

// ---- line edits and the tab's buttons ------------------------------------------

QString TstVendaMesas::linhasPedido()
{
    return m_db->valor("select group_concat(concat(id_cardapio, ':', qtde, ':', obs)"
                       " order by id_pedidodetalhe separator '|') from pedido_detalhe"
                       " where id_pedido=700")
        .toString();
}

namespace {

int linhaDoItem(VendaTeste *v, const QString &nome)
{
    for (int i = 0; i < v->modelItensMesa->rowCount(); ++i) {
        if (v->modelItensMesa->index(i, 4).data().toString() == nome)
            return i;
    }
    return -1;
}

} // namespace

void TstVendaMesas::alterarItem_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("qtde");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("alteracao");   // quantOrg|quantFinal|saldo|idPreco|precoUnit|valorAlt
    QTest::newRow("pizza de dois sabores")
        << "Calabresa" << 2 << "sem cebola"
        << "1:2.000:sem cebola|2:2.000:sem cebola|4:2.000:sem cebola|5:2.000:" << "120.00"
        << "1|2|1|1|40.00|40.00";
    QTest::newRow("só a borda") << "Borda Catupiry" << 3 << ""
                                << "1:1.000:|2:1.000:|4:3.000:|5:2.000:" << "74.00"
                                << "1|3|2|4|4.00|8.00";
    QTest::newRow("só a observação") << "Refrigerante" << 2 << "gelado"
                                     << "1:1.000:|2:1.000:|4:1.000:|5:2.000:gelado" << "66.00"
                                     << "2|2|0|5|6.00|0.00";
}

// A main item's line takes its whole entry with it, any other line goes
// alone; the change is recorded and the order written back from its lines.
void TstVendaMesas::alterarItem()
{
    QFETCH(QString, item);
    QFETCH(int, qtde);
    QFETCH(QString, obs);
    QFETCH(QString, linhas);
    QFETCH(QString, total);
    QFETCH(QString, alteracao);
    auto v = abrir();
    QVERIFY(m_db->exec("update pedido set pagamento=1, couvert=3, servico=2 where id_pedido=700"));
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    const int linha = linhaDoItem(v.get(), item);
    QVERIFY(linha >= 0);
    ModalDriver driver;
    driver.responderDialogo(alterarItem(qtde, obs));
    duploCliqueLinha(v.get(), linha);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(linhasPedido(), linhas);
    QCOMPARE(m_db->valor("select concat_ws('|', total, desconto, voucher, servico, couvert,"
                         " pagamento, status, id_caixa, user_caixa) from pedido"
                         " where id_pedido=700").toString(),
             total + "|0.00|0.00|0.00|0.00|0|1|0|");
    QCOMPARE(m_db->contar("alteracao"), 1);
    QCOMPARE(m_db->valor("select concat_ws('|', quantOrg, quantFinal, saldo, idPreco, precoUnit,"
                         " valorAlt) from alteracao").toString(),
             alteracao);
    QCOMPARE(m_db->valor("select concat_ws('|', userCaixa, userEntrada, item,"
                         " date_format(dataHora, '%Y-%m-%d %H:%i')) from alteracao").toString(),
             QStringLiteral("caio|caio|%1|2026-03-10 20:00").arg(item));
    QCOMPARE(v->modelMesas->index(1, 5).data().toString(), total);
    QCOMPARE(filho<QTableWidget>(v.get(), "tableWidget_mesadetalhe")->rowCount(), 4);
    QCOMPARE(v->comandaSel, 0);
}

// The order's update fails: lines, order and change record stay as they were.
void TstVendaMesas::alterarItemFalha()
{
    auto v = abrir();
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    gatilho(QStringLiteral("pedido"), QStringLiteral("before update"));
    ModalDriver driver;
    driver.responderDialogo(alterarItem(2, QString()));
    driver.responder(QMessageBox::Ok);
    duploCliqueLinha(v.get(), linhaDoItem(v.get(), "Calabresa"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QString("Alterar itens na mesa"));
    QCOMPARE(driver.textos().last(), QString("Erro na gravação de dados!"));
    QCOMPARE(linhasPedido(), QString("1:1.000:|2:1.000:|4:1.000:|5:2.000:"));
    QCOMPARE(m_db->contar("alteracao"), 0);
    QCOMPARE(m_db->valor("select concat_ws('|', total, desconto, voucher) from pedido"
                         " where id_pedido=700").toString(),
             QString("66.00|2.00|1.50"));
}

void TstVendaMesas::alterarItemPermissao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("tag48");
    QTest::addColumn<QString>("senha");   // typed by bia, the manager; empty: not asked
    QTest::addColumn<bool>("altera");
    QTest::newRow("caixa com senha do gerente") << 4 << "SIM" << "gerente1" << true;
    QTest::newRow("caixa com senha errada") << 4 << "SIM" << "errada" << false;
    QTest::newRow("caixa, tag em minúsculas") << 4 << "sim" << "" << true;
    QTest::newRow("admin") << 1 << "SIM" << "" << true;
    QTest::newRow("gerente e caixa") << 6 << "SIM" << "" << true;
    QTest::newRow("garçom") << 64 << "" << "" << false;
    QTest::newRow("operador") << 8 << "SIM" << "" << false;
}

void TstVendaMesas::alterarItemPermissao()
{
    QFETCH(int, tipo);
    QFETCH(QString, tag48);
    QFETCH(QString, senha);
    QFETCH(bool, altera);
    auto v = abrir();
    QVERIFY(gravarConfigTeste(*m_db, 48, tag48));
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    gTipoUsuario = tipo;
    ModalDriver driver;
    if (!senha.isEmpty())
        driver.responderDialogo(digitarSenha(QStringLiteral("bia"), senha));
    if (altera)
        driver.responderDialogo(alterarItem(3, QString()));
    else if (!senha.isEmpty())
        driver.responder(QMessageBox::Ok);
    duploCliqueLinha(v.get(), linhaDoItem(v.get(), "Refrigerante"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (!altera && !senha.isEmpty()) {
        QCOMPARE(driver.titulos().last(), QString("Alterar itens na mesa"));
        QCOMPARE(driver.textos().last(), QString("Senha Incorreta"));
    }
    if (senha.isEmpty() && !altera)
        QVERIFY(driver.registros().isEmpty());
    QCOMPARE(m_db->valor("select qtde from pedido_detalhe where id_pedido=700 and id_cardapio=5")
                 .toDouble(),
             altera ? 3.0 : 2.0);
}

// Quantity 0 asks first; "Não" keeps the line.
void TstVendaMesas::apagarItem()
{
    auto v = abrir();
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    const int linha = linhaDoItem(v.get(), "Refrigerante");
    {
        ModalDriver driver;
        driver.responderDialogo(alterarItem(0, QString()));
        driver.responderTexto(QStringLiteral("Não"));
        duploCliqueLinha(v.get(), linha);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos().last(), QString("Apagar item"));
        QCOMPARE(driver.textos().last(), QString("Confirma apagar Refrigerante?"));
    }
    QCOMPARE(linhasPedido(), QString("1:1.000:|2:1.000:|4:1.000:|5:2.000:"));
    QCOMPARE(m_db->contar("alteracao"), 0);

    ModalDriver driver;
    driver.responderDialogo(alterarItem(0, QString()));
    driver.responderTexto(QStringLiteral("Sim"));
    duploCliqueLinha(v.get(), linha);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(linhasPedido(), QString("1:1.000:|2:1.000:|4:1.000:"));
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(), 54.0);
    QCOMPARE(m_db->valor("select concat_ws('|', quantOrg, quantFinal, saldo, valorAlt)"
                         " from alteracao").toString(),
             QString("2|0|-2|-12.00"));
    QCOMPARE(m_db->contar("mesa", "id_mesa=70"), 1);
}

// The table's only line deleted: the table is cleared and its number free again.
void TstVendaMesas::apagarUltimoItem()
{
    auto v = abrir();
    QVERIFY(m_db->exec("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs,"
                       " preco, fracao, comanda, id_usuario) values (710, 5, 3000, 1, '', 6, 1,"
                       " 0, 3)"));
    QVERIFY(m_db->exec("update pedido set total=6 where id_pedido=710"));
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 0);
    ModalDriver driver;
    driver.responderDialogo(alterarItem(0, QString()));
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    duploCliqueLinha(v.get(), 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QString("Apagar mesas"));
    QCOMPARE(driver.textos().last(), QString("Mesa Apagada!"));
    QCOMPARE(m_db->contar("mesa", "id_mesa=71"), 0);
    QCOMPARE(m_db->contar("pedido", "id_pedido=710"), 0);
    QCOMPARE(m_db->contar("mesa", "num_mesa=1 and abertura_mesa=0 and fechamento_mesa=0"), 1);
    QCOMPARE(m_db->contar("pedido", "id_mesa=(select id_mesa from mesa where num_mesa=1)"
                                    " and total=0"),
             1);
    QCOMPARE(v->modelMesas->rowCount(), 1);
    QCOMPARE(v->idMesaSel, 0);
    QCOMPARE(v->idPedidoMesa, 0);
}

// "Comanda" needs a line of a comanda; afterwards the order is written back.
void TstVendaMesas::comanda()
{
    auto v = abrir();
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        botao(v.get(), "pushButton_comanda");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Comanda"});
        QCOMPARE(driver.textos(), QStringList{"Selecione mesa e linha da comanda!"});
    }
    QVERIFY(v->comandas.isEmpty());
    auto *vista = filho<QTableWidget>(v.get(), "tableWidget_mesadetalhe");
    emit vista->clicked(vista->model()->index(linhaDoItem(v.get(), "Refrigerante"), 0));
    QVERIFY(m_db->exec("update pedido set total=80 where id_pedido=700"));
    botao(v.get(), "pushButton_comanda");
    QCOMPARE(v->comandas, (QList<QPair<int, int>>{qMakePair(1, 101)}));
    QCOMPARE(v->comandaSel, 0);
    QCOMPARE(m_db->valor("select concat_ws('|', total, desconto, voucher) from pedido"
                         " where id_pedido=700").toString(),
             QString("66.00|0.00|0.00"));
    QCOMPARE(vista->rowCount(), 4);
}

// "Mudar Mesa" takes one chosen table to a free one; the list follows.
void TstVendaMesas::mudarMesa()
{
    auto v = abrir();
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    mesas(v.get())->selectRow(1);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        botao(v.get(), "pushButton_mudarmesa");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Mudar mesa"});
        QCOMPARE(driver.textos(), QStringList{"Selecione 1 mesa!"});
    }
    clicarMesa(v.get(), 1);
    ModalDriver driver;
    QString origem;
    driver.responderDialogo([&](QWidget *w) {
        origem = w->findChild<QLabel *>("label_mesaorg")->text();
        auto *livres = w->findChild<QComboBox *>("comboBox_mesalivre");
        livres->setCurrentIndex(livres->findText(QStringLiteral("Mesa 3")));
        QTimer::singleShot(0, w, [w] {
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
        });
    });
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    botao(v.get(), "pushButton_mudarmesa");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(origem, QString("Mesa 2"));
    QCOMPARE(v->modelMesas->rowCount(), 2);
    QCOMPARE(v->modelMesas->index(1, 1).data().toInt(), 3);
    QCOMPARE(v->modelMesas->index(1, 4).data().toInt(), 700);
}

// "Mover Item" runs its dialog to the end before the list is read again.
void TstVendaMesas::moverItens()
{
    auto v = abrir();
    botao(v.get(), "pushButton_lermesas");
    ModalDriver driver;
    QString classe;
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        m_db->exec("update pedido set obsfinal='Outro' where id_pedido=700");
        w->close();
    });
    botao(v.get(), "pushButton_moveitem");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QString("MoveItem"));
    QCOMPARE(v->modelMesas->index(1, 8).data().toString(), QString("Outro"));
}

// "CashBack" is for one chosen table, whose number the dialog shows.
void TstVendaMesas::cashback()
{
    auto v = abrir();
    botao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    mesas(v.get())->selectRow(1);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        botao(v.get(), "pushButton_cashbackMesa");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Reabrir Mesa"});
        QCOMPARE(driver.textos(), QStringList{"Selecione somente uma mesa!"});
    }
    clicarMesa(v.get(), 1);
    ModalDriver driver;
    QString titulo;
    driver.responderDialogo([&](QWidget *w) {
        titulo = w->findChild<QLabel *>("label")->text();
        w->close();
    });
    botao(v.get(), "pushButton_cashbackMesa");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(titulo, QString("Seleção de Clientes para CashBack (Mesa:2)"));
}

QTEST_MAIN(TstVendaMesas)
#include "tst_vendamesas.moc"
