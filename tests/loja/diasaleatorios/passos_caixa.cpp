// The steps of the cash desk: sessions opened and signed off, a cashier
// switched at a station, withdrawals and vales; and a line changed in
// "Comanda".

#include "diaaleatorio.h"

#include "atendente.h"

#include "board/comanda.h"
#include "cash/caixa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_leiturapedidos.h"
#include "payments/vales.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTest>

namespace {

// A cashier who can log in at a station. The id is compared with gIdUsuario, so it has to match
// the user of that login in the test database.
struct Caixeiro {
    int id;
    const char *usuario;
    const char *nome;
    const char *senha;
};
const Caixeiro kCaixas[] = {{3, "caio", "Caio Caixa", "caixa"},
                            {8, "lia", "Lia Caixa", "caixa2"},
                            {9, "rui", "Rui Caixa", "caixa3"}};
const int kFuncaoCaixa = 4;

// A session is open while no manager has signed it, that is, while id_gerente is 0. Callers read
// the result as an int, where 0 stands for no open session.
QString sqlSessaoAberta(int idUsuario)
{
    return QStringLiteral("select id_fechacaixa from fechamentocaixa where id_usuario=%1"
                          " and id_gerente=0").arg(idUsuario);
}

} // namespace

// Draws a step of the cash desk: 25 in 100 withdrawals, 25 vales, 20 changes of cashier and 30
// changes in a comanda. None of them launches lines at a known time, so any new line is registered
// with -1. Time then moves on by one to four minutes.
DiaAleatorio::Desfecho DiaAleatorio::passoDoCaixa(QString *acao)
{
    const int s = sorte(100);
    Desfecho d;
    if (s < 25)
        d = retirada(acao);
    else if (s < 50)
        d = vale(acao);
    else if (s < 70)
        d = trocarCaixa(acao);
    else
        d = alterarNaComanda(acao);
    registrarLancamentos(-1);
    Relogio::avancar(60 * (1 + sorte(4)));
    return d;
}

// Signs the session `aberta` of the current cashier from the cash screen, and reads the row back
// to see whether a manager was recorded. On success, the sum of the payments between its opening
// and closing times is kept in m_sessoes under the session's id. The current user must own the
// session, since the payments are read for gIdUsuario.
bool DiaAleatorio::assinarSessao(int aberta)
{
    Caixa tela(nullptr);
    tela.setDados(nullptr, QString());
    tela.show();
    clicarBotao(&tela, "pushButton_assinaCaixa");
    QSqlQuery q(QStringLiteral("select id_gerente, hor_abertura, horario from fechamentocaixa"
                               " where id_fechacaixa=%1").arg(aberta));
    if (!q.next() || q.value(0).toInt() == 0)
        return false;
    QSqlQueryModel pagamentos;
    QueryUtility::LerPagamentosFechamento(gIdUsuario, aberta, &pagamentos,
                                          q.value(1).toLongLong(), q.value(2).toLongLong());
    qint64 soma = 0;
    // Each payment is turned into cents before it is added, so the sum stays exact however many
    // there are.
    for (int r = 0; r < pagamentos.rowCount(); ++r)
        soma += centavos(pagamentos.index(r, 6).data().toDouble());
    m_sessoes.insert(aberta, soma);
    return true;
}

// Opens a session when the cashier has none and signs off the one that is open, so repeated steps
// on the same cashier alternate while both succeed. Showing the cash screen is enough to open one,
// which is why no button is clicked in that branch.
DiaAleatorio::Desfecho DiaAleatorio::sessaoDeCaixa(QString *acao)
{
    const QString sessao = sqlSessaoAberta(gIdUsuario);
    const int aberta = m_db.valor(sessao).toInt();
    Atendente a;
    const QString antes = impressao();
    if (aberta == 0) {
        *acao = QStringLiteral("abre o caixa de %1").arg(gUsername);
        Caixa tela(nullptr);
        tela.setDados(nullptr, QString());
        tela.show();
        return desfecho(a, antes, m_db.valor(sessao).toInt() != 0);
    }
    *acao = QStringLiteral("assina o caixa de %1").arg(gUsername);
    return desfecho(a, antes, assinarSessao(aberta));
}

DiaAleatorio::Desfecho DiaAleatorio::retirada(QString *acao)
{
    const double valor = centavosSorteados(5, 60);
    *acao = QStringLiteral("retirada de %1 no caixa de %2").arg(dinheiro(valor), gUsername);
    // The cash screen opens a session when none is open: no withdrawal then.
    if (m_db.valor(sqlSessaoAberta(gIdUsuario)).toInt() == 0) {
        *acao += QStringLiteral(": caixa fechado");
        return Desfecho();
    }
    Atendente a;
    // Taken before the screen is built; a session is already open here, so showing it does not add
    // one to the comparison.
    const QString antes = impressao();
    Caixa tela(nullptr);
    tela.setDados(nullptr, QString());
    tela.show();
    // A cashier's withdrawal takes a manager's password.
    a.quando(QStringLiteral("PassWord"), digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1")));
    a.quando(QStringLiteral("Retirada"), [](QWidget *w) {
        filho<QLineEdit>(w, "lineEdit_obs")->setText(QStringLiteral("troco do banco"));
        QTest::mouseClick(filho<QPushButton>(w, "pushButton_nova"), Qt::LeftButton);
        static_cast<QDialog *>(w)->reject();
    });
    a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(valor, 'f', 2)));
    clicarBotao(&tela, "pushButton_retirada");
    return desfecho(a, antes, false);
}

// Gives an advance to the employee whose id is 7 through the Vales screen. The employee is chosen
// first, and activated is emitted by hand because setCurrentIndex does not send it.
DiaAleatorio::Desfecho DiaAleatorio::vale(QString *acao)
{
    const double valor = centavosSorteados(10, 400);
    *acao = QStringLiteral("vale de %1 para gil pelo caixa de %2").arg(dinheiro(valor), gUsername);
    Atendente a;
    const QString antes = impressao();
    Vales tela(nullptr);
    tela.show();
    auto *colaborador = filho<QComboBox>(&tela, "comboBox_colaborador");
    const int i = colaborador->findData(7);
    colaborador->setCurrentIndex(i);
    emit colaborador->activated(i);
    a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(valor, 'f', 2)));
    clicarBotao(&tela, "pushButton_valor");
    return desfecho(a, antes, false);
}

// Changes the cashier at the current station, sometimes after signing off the one who leaves.
// There are two stations, so 1 - m_atual is the other one.
DiaAleatorio::Desfecho DiaAleatorio::trocarCaixa(QString *acao)
{
    const Estacao &outra = m_estacoes[1 - m_atual];
    const Caixeiro *livre = nullptr;
    // Takes the last cashier who is at neither station: with 3 here and 8 there, it is 9. Three
    // cashiers and at most two excluded leave at least one, so `livre` is never null; removing an
    // entry from kCaixas would break that.
    for (const Caixeiro &c : kCaixas)
        if (c.id != gIdUsuario && c.id != outra.idUsuario)
            livre = &c;
    // Kept now, because the login below replaces gUsername.
    const QString sai = gUsername;
    Atendente a;
    const QString antes = impressao();
    bool assinou = false;
    // Signing has to come before the switch, while gIdUsuario is still the owner of the session.
    const int aberta = m_db.valor(sqlSessaoAberta(gIdUsuario)).toInt();
    if (aberta != 0 && sorte(2) == 0)
        assinou = assinarSessao(aberta);
    auto v = abrirVenda();
    const auto entrar = entrarComo(kFuncaoCaixa, QString::fromLatin1(livre->usuario),
                                   QString::fromLatin1(livre->senha));
    a.quando(QStringLiteral("SenhaUsuario"), [entrar](QWidget *w) {
        entrar(w);
        // A password refused leaves the prompt open: the cashier gives up.
        if (w->isVisible())
            static_cast<QDialog *>(w)->reject();
    });
    clicarBotao(v.get(), "pushButton_trocarusuario");
    a.esperar();
    // The login has no return value to go by, so the switch is judged by whether the global user
    // is now the one expected.
    const bool trocou = gIdUsuario == livre->id;
    *acao = QStringLiteral("%1 %2 troca para %3")
                .arg(sai, assinou ? QStringLiteral("assina e") : QStringLiteral("sem assinar"),
                     QString::fromLatin1(livre->usuario));
    Estacao &e = m_estacoes[m_atual];
    if (trocou) {
        // The globals describe only the cashier in front of the screen, so the station keeps its
        // own copy of who is logged in.
        e.idUsuario = gIdUsuario;
        e.usuario = gUsername;
        e.nome = gNomeUsuario;
        e.tipo = gTipoUsuario;
        // The one who comes in opens the cash screen, and with it a session
        // when none is open.
        if (sorte(2) == 0) {
            *acao += QStringLiteral(" e abre o caixa");
            Caixa tela(nullptr);
            tela.setDados(nullptr, QString());
            tela.show();
        }
    }
    Desfecho d = desfecho(a, antes, assinou);
    if (trocou) {
        // A switch need not touch the money's rows, so it is counted as done by the login alone.
        d.tipo = Desfecho::Feito;
    } else {
        d.tipo = Desfecho::Recusado;
        d.texto += a.janelas().join(QStringLiteral(" / "));
    }
    return d;
}

// Changes a line of one comanda of a random open table. An order's lines may be spread over
// several comandas, so one is drawn from the distinct numbers in its rows.
DiaAleatorio::Desfecho DiaAleatorio::alterarNaComanda(QString *acao)
{
    const QMap<int, int> abertas = mesasAbertas();
    if (abertas.isEmpty()) {
        *acao = QStringLiteral("comanda: nenhuma mesa");
        return Desfecho();
    }
    const int mesa = abertas.keys().at(sorte(abertas.size()));
    const int linhaMesa = abertas.value(mesa);
    const int idPedido = m_mesas->index(linhaMesa, 4).data().toInt();
    QList<qint64> comandas;
    QSqlQuery q(QStringLiteral("select distinct comanda from pedido_detalhe where id_pedido=%1"
                               " order by comanda").arg(idPedido));
    while (q.next())
        comandas << q.value(0).toLongLong();
    if (comandas.isEmpty()) {
        *acao = QStringLiteral("comanda da mesa %1: sem linhas").arg(mesa);
        return Desfecho();
    }
    const qint64 comanda = comandas.at(sorte(comandas.size()));
    Atendente a;
    std::unique_ptr<Comanda> tela = abrirComanda(linhaMesa, idPedido, comanda);
    auto *grade = filho<QTableWidget>(tela.get(), "tableWidget_comanda");
    if (grade->rowCount() == 0) {
        *acao = QStringLiteral("comanda da mesa %1: vazia").arg(mesa);
        return Desfecho();
    }
    const int k = sorte(grade->rowCount());
    // Zero to four, so unlike alterarLinha this step also tries a quantity of 0.
    const int qtde = sorte(5);
    // A QTableWidget cell that was never filled has no item, so the pointer is checked before its
    // text is read.
    const QString nome = grade->item(k, 1) ? grade->item(k, 1)->text() : QString();
    *acao = QStringLiteral("comanda da mesa %1: linha %2 (%3) para %4")
                .arg(mesa)
                .arg(k)
                .arg(nome)
                .arg(qtde);
    a.quando(QStringLiteral("AlteraItem"), alterarItem(qtde, QString()));
    const QString antes = impressao();
    emit grade->doubleClicked(grade->model()->index(k, 0));
    return desfecho(a, antes, false);
}

// The screen receives bare pointers to m_mesas and m_itensComanda, which stay owned by this object
// and have to outlive it. Each call replaces m_itensComanda and deletes the earlier model, so a
// screen from a previous call must be gone by then.
std::unique_ptr<Comanda> DiaAleatorio::abrirComanda(int linhaMesa, int idPedido, qint64 comanda)
{
    m_itensComanda.reset(new QSqlQueryModel);
    QueryUtility::LerItensPedido(idPedido, m_itensComanda.get());
    auto tela = std::make_unique<Comanda>();
    tela->IniciarTela(nullptr, linhaMesa, int(comanda), m_mesas.get(), m_itensComanda.get());
    tela->show();
    return tela;
}
