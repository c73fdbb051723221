// Service modes of the sales screen and its customer panel.

#include "core/globais.h"
#include "core/relogio.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");


// setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so it
// is emitted by hand. This also lets a test choose the mode that is already current. An unknown
// mode gives index -1 and fails here, but the calling test carries on.
void escolherModo(QWidget *v, const QString &modo)
{
    auto *combo = filho<QComboBox>(v, "comboBox_atendimento");
    const int i = combo->findText(modo);
    QVERIFY2(i >= 0, qPrintable(modo));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// Instalments belong to a crediário order of their customer.
bool pedidosCrediario(TestDatabase *db)
{
    // Order 90 is Ana's and 91 is Bruno's; the instalment rows of the tests name these ids, so
    // call this before inserting them. Returns false if the insert fails, for the caller to
    // verify.
    return db->exec("insert into pedido (id_pedido, id_cliente, total, status) values"
                    " (90, 40, 141.25, 0), (91, 50, 85, 0)");
}

// The ids match the client and address rows inserted by initTestCase(). A choice needs both of
// them to be accepted, as clienteSemEndereco() shows.
VendaTeste::EscolhaCliente ana()
{
    VendaTeste::EscolhaCliente c;
    c.idCliente = 40;
    c.idEndereco = 41;
    c.taxaEntrega = 6.5;
    return c;
}

} // namespace

// Each test scripts what the customer picker and the table chooser will answer, picks a mode in
// the combo box, and then reads the screen's fields and labels. The order matters: globals and
// rows first, then abrir(), which resets both answers, then the scripted answers, and
// escolherModo() last. The screen number tela tells which mode was really entered, since a refused
// or cancelled choice falls back to another one.
class TstVendaAtendimento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void telefoneComCliente();
    void clienteSemEndereco();
    void balcaoDesmarcaViagem();
    void mesa_data();
    void mesa();
    void garcomSemMesa();
    void consignadoAberto_data();
    void consignadoAberto();
    void parcelasAbertas_data();
    void parcelasAbertas();
    void totalDoClienteNoVarejo();
    void listaDeClientes();

private:
    std::unique_ptr<VendaTeste> abrir();

    FixtureVenda m_venda;
    // Borrowed from m_venda and not deleted here; null until initTestCase() has run.
    TestDatabase *m_db = nullptr;
};

void TstVendaAtendimento::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(false, &erro), qPrintable(erro));
    m_db = m_venda.db();
    // Both customers stay for the whole run; init() clears orders, instalments, audit rows and
    // tables, but not these. Ana has a note and a "Bloco" to fill the optional labels, Bruno has
    // neither.
    QVERIFY(m_db->exec(QStringList{
        "insert into cliente (id_cliente, nome, fone, celular, obscliente) values"
        " (40, 'Ana Lima', '3333-1111', '99999-1111', 'portão azul'),"
        " (50, 'Bruno Reis', '3333-2222', '99999-2222', '')",
        "insert into endereco (id_endereco, id_cliente, rua, numero, bloco, bairro) values"
        " (41, 40, 'Rua X', '12', 'Bloco B', 'Centro'), (51, 50, 'Rua Y', '7', '', 'Vila')"}));
}

void TstVendaAtendimento::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from parcelamento",
                                   "delete from auditoria", "delete from defmesa",
                                   "insert into defmesa (numero, nummesa, apelido) values (1, 1, ''), (2, 2, '')"}));
    m_venda.sessao(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    // gComandaBase splits the numbers in mesa_data(): 7 lies below 100 and is shown as a table,
    // 105 lies above it and is shown as a comanda. gAuditoria must be on for the audit row that
    // telefoneComCliente() counts.
    gQtdeMesas = 2;
    gComandaBase = 100;
    gConsignacao = true;
    gAuditoria = true;
}

void TstVendaAtendimento::cleanup()
{
    m_venda.limpar();
}

// The scripted answers live in the screen object, so a test sets its own after this call and
// before it chooses a mode.
std::unique_ptr<VendaTeste> TstVendaAtendimento::abrir()
{
    auto v = m_venda.tela();
    // The customer picker and the table chooser answer "no choice" unless scripted.
    v->cliente = Venda::EscolhaCliente();
    v->mesa = Venda::EscolhaMesa();
    return v;
}

void TstVendaAtendimento::telefoneComCliente()
{
    // Ana's two orders add up to 100 + 50.5 = 150.50 in the label below. Bruno's 9 is there to
    // show that other customers are left out.
    QVERIFY(m_db->exec("insert into pedido (id_cliente, total, status) values (40, 100, 16),"
                       " (40, 50.5, 16), (50, 9, 16)"));
    auto v = abrir();
    v->cliente = ana();
    escolherModo(v.get(), "Telefone");

    QCOMPARE(v->tela, 0);
    QCOMPARE(v->idCliente, 40);
    QCOMPARE(v->idEndereco, 41);
    QCOMPARE(v->taxaEntrega, 6.5);
    QCOMPARE(v->taxaEntregaCliente, 6.5);
    // The panel shows the name in capitals, though it is stored as 'Ana Lima'.
    QCOMPARE(textoDe(v.get(), "label_nomecliente_3"), QString("ANA LIMA"));
    QCOMPARE(textoDe(v.get(), "label_fonecliente_3"), QString("3333-1111"));
    QCOMPARE(textoDe(v.get(), "label_celularcliente_3"), QString("99999-1111"));
    QCOMPARE(textoDe(v.get(), "label_obscliente"), QString("portão azul"));
    QCOMPARE(textoDe(v.get(), "label_ruacliente_3"), QString("Rua X, 12"));
    QCOMPARE(textoDe(v.get(), "label_bairrocliente_3"), QString("Centro"));
    QCOMPARE(textoDe(v.get(), "label_condominiocliente"), QString("Bloco B"));
    QCOMPARE(textoDe(v.get(), "label_totalpedidos_2"), QString("Vendas: R$150.50"));
    QCOMPARE(textoDe(v.get(), "label_valorentrega_2"), QString("6.50"));
    // In this mode the box is ticked by the screen and locked, so the user cannot untick it.
    auto *viagem = filho<QCheckBox>(v.get(), "checkBox_viagem");
    QVERIFY(viagem->isChecked());
    QVERIFY(!viagem->isEnabled());
    QVERIFY(!filho<QPushButton>(v.get(), "pushButton_historico")->isHidden());
    QVERIFY(filho<QPushButton>(v.get(), "pushButton_alterarcadastro")->isEnabled());
    QVERIFY(filho<QCheckBox>(v.get(), "checkBox_retirarBalcao")->isEnabled());
    // Exactly one audit row, although escolherModo() both sets the index and emits the signal.
    QCOMPARE(m_db->contar("auditoria", "descricao='comboBox_atendimento:1'"), 1);
}

// A customer without an address counts as no choice: the picker opens once and is not asked again,
// the customer id stays 0, and both combo and label return to Balcão.
void TstVendaAtendimento::clienteSemEndereco()
{
    auto v = abrir();
    v->cliente->idCliente = 40;   // a customer but no address
    escolherModo(v.get(), "Telefone");
    QCOMPARE(v->clientesAbertos, 1);
    QCOMPARE(v->tela, 1);
    QCOMPARE(v->idCliente, 0);
    QCOMPARE(filho<QComboBox>(v.get(), "comboBox_atendimento")->currentText(), QString("Balcão"));
    QCOMPARE(textoDe(v.get(), "label_nomecliente_3"), QString("Balcão"));
}

// Balcão after Telefone unticks "Embalar para Viagem"; Balcão again keeps it.
void TstVendaAtendimento::balcaoDesmarcaViagem()
{
    auto v = abrir();
    v->cliente = ana();
    escolherModo(v.get(), "Telefone");
    auto *viagem = filho<QCheckBox>(v.get(), "checkBox_viagem");
    QVERIFY(viagem->isChecked());
    // Leaving Telefone must also clear the customer, the fee and the address, or they would carry
    // over into a counter sale.
    escolherModo(v.get(), "Balcão");
    QVERIFY(!viagem->isChecked());
    QVERIFY(viagem->isEnabled());
    QCOMPARE(v->idCliente, 0);
    QCOMPARE(v->taxaEntrega, 0.0);
    QCOMPARE(textoDe(v.get(), "label_ruacliente_3"), QString());
    // Ticked by hand while already in Balcão. The mode before is Balcão too this time, so the tick
    // has to survive.
    viagem->setChecked(true);
    escolherModo(v.get(), "Balcão");
    QVERIFY(viagem->isChecked());
    QCOMPARE(v->atendimentoAnterior, 1);
}

// The number decides the label: a table shows the number alone, a comanda adds the name in
// brackets, and 0 stands for a cancelled choice, which ends in Balcão (screen 1).
void TstVendaAtendimento::mesa_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("tela");
    QTest::addColumn<QString>("rotulo");
    QTest::newRow("mesa") << 7 << "" << 2 << "Mesa 7";
    QTest::newRow("comanda") << 105 << "Ana" << 2 << "Comanda 105 (Ana)";
    QTest::newRow("nada escolhido") << 0 << "" << 1 << "Balcão";
}

void TstVendaAtendimento::mesa()
{
    QFETCH(int, numero);
    QFETCH(QString, nome);
    QFETCH(int, tela);
    QFETCH(QString, rotulo);
    auto v = abrir();
    // With number 0 the id and the head count are 0 as well, which makes the answer equal to "no
    // choice".
    v->mesa->idMesa = numero ? 90 : 0;
    v->mesa->numMesa = numero;
    v->mesa->pessoas = numero ? 3 : 0;
    v->mesa->nome = nome;
    escolherModo(v.get(), "Mesa");
    QCOMPARE(v->mesasAbertas, 1);
    QCOMPARE(v->tela, tela);
    QCOMPARE(textoDe(v.get(), "label_nomecliente_3"), rotulo);
    QCOMPARE(v->num_mesa, numero);
    QCOMPARE(v->id_mesa, numero ? 90 : 0);
    QCOMPARE(v->clientesAbertos, 0);
    // Head count, name and the locked receipt box are checked just for a real table or comanda.
    if (numero) {
        QCOMPARE(v->num_pessoas, 3);
        QCOMPARE(v->nomeComanda, nome);
        QVERIFY(!filho<QCheckBox>(v.get(), "checkBox_imprimircupom")->isEnabled());
    }
}

// A waiter-only user has no Balcão: a cancelled table choice stays in Mesa
// mode without a table and never opens the customer picker.
void TstVendaAtendimento::garcomSemMesa()
{
    // Must be set before the screen is built, because the modes in the combo box depend on it: one
    // entry is left here, and the screen starts on Mesa (2).
    gTipoUsuario = 64;
    auto v = abrir();
    auto *combo = filho<QComboBox>(v.get(), "comboBox_atendimento");
    QCOMPARE(combo->count(), 1);
    QCOMPARE(v->tela, 2);
    QCOMPARE(textoDe(v.get(), "label_nomecliente_3"), QString("Mesa"));
    // abrir() left the table answer empty, so this acts as a cancelled choice. The chooser does
    // open once, and the screen stays as it was.
    escolherModo(v.get(), "Mesa");
    QCOMPARE(v->mesasAbertas, 1);
    QCOMPARE(v->clientesAbertos, 0);
    QCOMPARE(v->tela, 2);
    QCOMPARE(v->num_mesa, 0);
    QCOMPARE(textoDe(v.get(), "label_nomecliente_3"), QString("Mesa"));
}

// The same open consignment has two outcomes. A new crediário is refused, so the screen ends in
// Balcão (1) with no order; Consignação goes on (3) and takes up the existing order 77.
void TstVendaAtendimento::consignadoAberto_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("tela");
    QTest::addColumn<int>("pedido");
    QTest::newRow("crediário recusado")
        << "Crediário"
        << "Esta ficha já possui um consignado aberto no valor de R$150.00.\n\nNão é permitido a "
           "abertura de novo crediário"
        << 1 << 0;
    QTest::newRow("consignação mantida")
        << "Consignação" << "Esta ficha já possui um consignado aberto no valor de R$150.00" << 3
        << 77;
}

void TstVendaAtendimento::consignadoAberto()
{
    QFETCH(QString, modo);
    QFETCH(QString, mensagem);
    QFETCH(int, tela);
    QFETCH(int, pedido);
    gTipoLoja = 1;
    // Inserted before the mode is chosen. Its total of 150 is the R$150.00 in both messages.
    QVERIFY(m_db->exec("insert into pedido (id_pedido, id_cliente, total, pagamento, status)"
                       " values (77, 40, 150, 8, 64)"));
    auto v = abrir();
    v->cliente = ana();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    escolherModo(v.get(), modo);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Consignado aberto"});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    QCOMPARE(v->tela, tela);
    QCOMPARE(v->idPedidoConsig, pedido);
    // The expected order also tells whether the customer is kept: 77 goes with client 40, and 0
    // with none.
    QCOMPARE(v->idCliente, pedido ? 40 : 0);
}

// Each string is one row of values in the order of the insert in parcelasAbertas(): client, order,
// instalment number, amount, paid flag, due date.
void TstVendaAtendimento::parcelasAbertas_data()
{
    QTest::addColumn<QStringList>("parcelas");
    QTest::addColumn<QString>("mensagem");
    // The session clock stands at noon on the 10th, so these are one day before and one day after
    // it.
    const qint64 ontem = QDateTime(QDate(2026, 3, 9), QTime(12, 0)).toSecsSinceEpoch();
    const qint64 amanha = QDateTime(QDate(2026, 3, 11), QTime(12, 0)).toSecsSinceEpoch();
    QTest::newRow("abertas") << QStringList{QString("(40, 90, 1, 30, 0, %1)").arg(amanha)}
                             << "\n\nEsta ficha já possui um total de R$30.00 em parcelas abertas.";
    // The open total includes the overdue part: 30 due tomorrow + 20 due yesterday = 50 open, of
    // which 20 is overdue.
    QTest::newRow("abertas e atrasadas")
        << QStringList{QString("(40, 90, 1, 30, 0, %1)").arg(amanha), QString("(40, 90, 2, 20, 0, %1)").arg(ontem)}
        << "\n\nEsta ficha já possui um total de R$50.00 em parcelas abertas.\n\nEsta ficha "
           "possui um total de R$20.00 em parcelas atrasadas.";
    // Due yesterday but paid, so it counts neither as open nor as overdue, and no message is
    // expected.
    QTest::newRow("pagas") << QStringList{QString("(40, 90, 1, 30, 1, %1)").arg(ontem)} << "";
}

void TstVendaAtendimento::parcelasAbertas()
{
    QFETCH(QStringList, parcelas);
    QFETCH(QString, mensagem);
    gTipoLoja = 1;
    QVERIFY(pedidosCrediario(m_db));
    QVERIFY(m_db->exec("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, pago, data) values "
                       + parcelas.join(", ")));
    auto v = abrir();
    v->cliente = ana();
    ModalDriver driver;
    // An answer is queued just when a message is due; in the paid case the text list must stay
    // empty.
    if (!mensagem.isEmpty())
        driver.responder(QMessageBox::Ok);
    escolherModo(v.get(), "Crediário");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty())
        QCOMPARE(driver.titulos(), QStringList{"Novo Crediário"});
    // Holds for every row: open or overdue instalments bring up a warning but do not stop the new
    // crediário, unlike an open consignment.
    QCOMPARE(v->tela, 4);
}

void TstVendaAtendimento::totalDoClienteNoVarejo()
{
    gTipoLoja = 1;
    QVERIFY(pedidosCrediario(m_db));
    // The unpaid 30 + 12.25 give the 42.25 of the label, and the paid 99 is left out. With it the
    // three make 141.25, the total of order 90.
    QVERIFY(m_db->exec(QString("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, pago, data) values"
                               " (40, 90, 1, 30, 0, %1), (40, 90, 2, 12.25, 0, %1), (40, 90, 3, 99, 1, %1)")
                           .arg(QDateTime(QDate(2026, 4, 1), QTime(0, 0)).toSecsSinceEpoch())));
    auto v = abrir();
    v->cliente = ana();
    ModalDriver driver;
    // Answers the notice about open instalments, which comes up here as in parcelasAbertas().
    driver.responder(QMessageBox::Ok);
    escolherModo(v.get(), "Crediário");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(textoDe(v.get(), "label_totalpedidos_2"), QString("Parcelas abertas: R$42.25"));
    QVERIFY(!filho<QCheckBox>(v.get(), "checkBox_imprimircupom")->isEnabled());
    QVERIFY(filho<QCheckBox>(v.get(), "checkBox_viagem")->isHidden());
}

// The list has one row per customer with the unpaid instalments added up: Bruno's 80 + 5 = 85
// stands above Ana's 30. All due dates are equal, so the date cannot decide the order, and sorting
// by name would put Ana first.
void TstVendaAtendimento::listaDeClientes()
{
    gTipoLoja = 1;
    const qint64 dia = QDateTime(QDate(2026, 4, 1), QTime(0, 0)).toSecsSinceEpoch();
    QVERIFY(pedidosCrediario(m_db));
    QVERIFY(m_db->exec(QString("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, pago, data) values"
                               " (40, 90, 1, 30, 0, %1), (50, 91, 1, 80, 0, %1), (50, 91, 2, 5, 0, %1)")
                           .arg(dia)));
    auto v = abrir();
    // Called directly, so the list is filled without choosing a mode or a customer.
    v->AtualizarCliente();
    auto *tabela = filho<QTableView>(v.get(), "tableView_clientes");
    QAbstractItemModel *m = tabela->model();
    QCOMPARE(m->rowCount(), 2);
    QStringList titulos;
    // The checks below address cells by position, so the headers are compared first: column 1 is
    // the amount and column 2 the name.
    for (int c = 0; c < 5; ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Data", "Valor (R$)", "Nome", "Celular", "Fone"}));
    QCOMPARE(m->index(0, 2).data().toString(), QString("Bruno Reis"));
    QCOMPARE(m->index(0, 1).data().toDouble(), 85.0);
    QCOMPARE(m->index(1, 2).data().toString(), QString("Ana Lima"));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstVendaAtendimento)
#include "tst_vendaatendimento.moc"
