// Steps played now and then before a step, with no time passing, each from a
// generator of its own (older seeds keep every step they had): pizzas in
// halves and thirds at awkward prices on a table, and the edits of a bill
// paid in part (its people count, its cover or fee waived then printed).
// And the store's fee: 12 % in some seeds.

#include "diaaleatorio.h"

#include "atendente.h"

#include "cash/pagtogarcom.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "orders/inserirextras.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/respostasdialogos.h"
#include "support/telaextras.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

namespace {

// The catalogue's flavour no other step sells: its price is the store's to
// change before each pizza.
const int kMussarela = 2;

} // namespace

// Gives these generators a stream each by mixing the day's seed with a different constant: the
// same m_semente repeats the same draws, and a draw from one moves none of the others. The fee,
// raised to 12 in about one seed in three, is drawn straight from its generator, since sorte()
// takes from whichever one m_gerador points at.
void DiaAleatorio::escolherTaxaServico()
{
    m_sorteFracoes.seed(m_semente ^ 0x7feb352du);
    m_sorteEdicao.seed(m_semente ^ 0x846ca68bu);
    m_sorteTaxaServico.seed(m_semente ^ 0x2c1b3c6du);
    m_sorteGarcom.seed(m_semente ^ 0x94d049bbu);
    m_sorteEstacoes.seed(m_semente ^ 0xd6e8feb8u);
    m_sorteSondagem.seed(m_semente ^ 0x4cf5ad43u);
    if (m_sorteTaxaServico() % 3 == 0)
        m_db.exec(QStringLiteral("update loja set taxa_servico=12"));
}

// Plays one step out of turn with `gerador` in place of the day's own generator. Swapping the
// pointer is enough, because the steps draw through sorte(); the guard puts the old pointer back
// on every return, or the following steps would go on drawing from the wrong stream.
QString DiaAleatorio::passoAntes(std::mt19937 &gerador, int porCento,
                                 Desfecho (DiaAleatorio::*passo)(QString *))
{
    std::mt19937 *antes = m_gerador;
    m_gerador = &gerador;
    const auto devolver = qScopeGuard([this, antes] { m_gerador = antes; });
    // sorte(100) gives 0 to 99, so with porCento at 7 the draws 0 to 6 play the step. The draw is
    // spent even when nothing is played.
    if (sorte(100) >= porCento)
        return QString();
    entrar(sorte(2));
    // The per-step state starts afresh here, and m_ditos is emptied again at the end so that the
    // step that follows does not inherit what was said in this one.
    m_inicioPasso = Relogio::agoraSegundos();
    m_ditos.clear();
    m_gavetaDoPasso = false;
    QString acao;
    const Desfecho d = (this->*passo)(&acao);
    anotar(acao, d);
    entregarDaGaveta(m_ditos);
    acompanharGavetas();
    m_ditos.clear();
    // A refusal whose text starts with '!' is a finding and comes back without the mark; a plain
    // refusal, like the other outcomes, returns empty.
    return d.tipo == Desfecho::Recusado && d.texto.startsWith(QLatin1Char('!')) ? d.texto.mid(1)
                                                                                : QString();
}

QString DiaAleatorio::passosAntes()
{
    QStringList achados;
    // A braced list is evaluated from left to right, so the steps play in this order, and a
    // finding in one does not stop the next. Their order matters: each works on the tables,
    // drawers and orders the earlier ones left.
    for (const QString &a : {passoAntes(m_sorteFracoes, 7, &DiaAleatorio::lancarFracoes),
                             passoAntes(m_sorteEdicao, 6, &DiaAleatorio::editarContaPaga),
                             passoAntes(m_sorteGarcom, 6, &DiaAleatorio::pagarGarcom),
                             passoAntes(m_sorteEstacoes, 5, &DiaAleatorio::aceitarDeDuasTelas),
                             passoAntes(m_sorteSondagem, 4, &DiaAleatorio::cancelarEmDuasEstacoes),
                             passoAntes(m_sorteDuasEstacoes, 8, &DiaAleatorio::deDuasEstacoes),
                             passoAntes(m_sorteVarejo, 10, &DiaAleatorio::passoDoVarejo),
                             passoAntes(m_sortePerdida, 4, &DiaAleatorio::perderResposta),
                             passoAntes(m_sorteEntregador, 20, &DiaAleatorio::passoDoEntregador),
                             passoAntes(m_sorteEntregaNaRua, 5, &DiaAleatorio::cancelarEntregaNaRua),
                             passoAntes(m_sorteAntesDaSessao, 4, &DiaAleatorio::cancelarPagoSemSessao)})
        if (!a.isEmpty())
            achados << a;
    return achados.join(QStringLiteral("; "));
}

QString DiaAleatorio::achadosAntes(int antes, const QStringList &achados)
{
    if (qEnvironmentVariableIsSet("PDV_DIAS_HISTORIA"))
        for (int i = antes; i < m_historia.size(); ++i)
            qInfo("  antes do passo %d: %s", m_numero, qPrintable(m_historia.at(i).trimmed()));
    QStringList r;
    for (const QString &a : achados)
        if (!a.isEmpty())
            r << a;
    return r.join(QStringLiteral("; "));
}

// Launches one or two pizzas, each of one flavour repeated two or three times, so that the parts
// have to add up to a price that does not divide evenly. About half of the successful launches go
// on to close the table.
DiaAleatorio::Desfecho DiaAleatorio::lancarFracoes(QString *acao)
{
    const int mesa = 1 + sorte(3);
    const int pizzas = 1 + sorte(2);
    // The sales screen first: it empties the cart when it opens.
    auto v = abrirVenda();
    QStringList nomes;
    for (int i = 0; i < pizzas; ++i) {
        const int partes = 2 + sorte(2);
        // A price its parts do not split to the cent.
        qint64 preco = 3001 + sorte(3000);
        // The price starts from 3001 to 6000 cents. One cent more always breaks an even split:
        // 3002 in two parts becomes 3003, and 3003 in three becomes 3004, each leaving a remainder
        // of 1.
        if (preco % partes == 0)
            ++preco;
        m_db.exec(QStringLiteral("update preco set preco=%1 where id_preco=%2")
                      .arg(preco / 100.0, 0, 'f', 2)
                      .arg(kMussarela));
        Atendente a;
        TelaExtras tela;
        QList<int> sabores;
        for (int k = 0; k < partes; ++k)
            sabores << kMussarela;
        tela.abrir(nullptr, sabores);
        QTest::mouseClick(filho<QPushButton>(tela.tela(), "pushButton_ok"), Qt::LeftButton);
        a.esperar();
        nomes << QStringLiteral("1/%1 Mussarela a %2").arg(partes).arg(dinheiro(preco / 100.0));
        if (!a.janelas().isEmpty())
            nomes.last() += QStringLiteral(" (%1)").arg(a.janelas().join(QStringLiteral(" / ")));
    }
    *acao = QStringLiteral("lança na mesa %1 pizza em partes: %2").arg(mesa).arg(nomes.join(QStringLiteral(" + ")));
    Atendente a;
    const Desfecho d = lancarCarrinho(mesa, a, v.get());
    v.reset();
    registrarLancamentos(Relogio::agoraSegundos());
    Relogio::avancar(60 * (1 + sorte(4)));
    // The coin is tossed only when the launch went through. Once the table is closed, the
    // closing's outcome is what the step returns, so a finding there is not hidden by the launch's
    // success.
    if (d.tipo != Desfecho::Feito || sorte(2) != 0)
        return d;
    // Closed at once: the fee and the total as shown, written and taken.
    Atendente b;
    *acao += QStringLiteral(", e ");
    const Desfecho fechado = fecharConferindo(mesa, impressao(), b, acao);
    Relogio::avancar(60 * (1 + sorte(4)));
    return fechado;
}

// Changes a bill that already has payments, where a lower total could fall below what was paid.
// mesasAbertas() gives each table's row in m_mesas; column 4 there is the order's id and column 3
// its people count. A table qualifies with at least one row in formapagto.
DiaAleatorio::Desfecho DiaAleatorio::editarContaPaga(QString *acao)
{
    const QMap<int, int> abertas = mesasAbertas();
    QList<int> pagas;
    for (auto it = abertas.cbegin(); it != abertas.cend(); ++it)
        if (m_db.valor(QStringLiteral("select count(*) from formapagto where id_pedido=%1")
                           .arg(m_mesas->index(it.value(), 4).data().toInt()))
                .toInt()
            > 0)
            pagas << it.key();
    if (pagas.isEmpty()) {
        *acao = QStringLiteral("edita uma conta paga em parte: nenhuma");
        return Desfecho();
    }
    const int mesa = pagas.at(sorte(pagas.size()));
    const int pessoas = m_mesas->index(abertas.value(mesa), 3).data().toInt();
    // 0 lowers the people count, 1 waives the cover and 2 the service fee. With 4 people the new
    // count is 3 or 2; with 1 it stays 1, as qMax keeps it from reaching zero.
    const int s = sorte(3);
    Atendente a;
    if (s == 0) {
        // Fewer people than the bill charges the cover for.
        const int novas = qMax(1, pessoas - 1 - sorte(2));
        *acao = QStringLiteral("mesa %1 paga em parte: pessoas de %2 para %3").arg(mesa).arg(pessoas).arg(novas);
        auto v = abrirVenda();
        bool escolhida = false;
        // The answer is set up before the mode is activated below, so it is ready when the dialog
        // opens. A table missing from the combo rejects the dialog and leaves `escolhida` false,
        // which the action's text then tells.
        a.quando(QStringLiteral("Mesa"), [mesa, novas, &escolhida](QWidget *w) {
            auto *mesas = w->findChild<QComboBox *>(QStringLiteral("comboBox_mesa"));
            const int i = mesas->findData(mesa);
            if (i < 0) {
                static_cast<QDialog *>(w)->reject();
                return;
            }
            escolhida = true;
            mesas->setCurrentIndex(i);
            // setCurrentIndex() alone does not emit activated(), which Qt sends for a choice by
            // the user, so the signal is emitted by hand.
            emit mesas->activated(i);
            w->findChild<QSpinBox *>(QStringLiteral("spinBox_pessoas"))->setValue(novas);
            auto *ok = w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"));
            QTest::mouseClick(ok, Qt::LeftButton);
            // Refused (the bill would be worth less than was paid): the
            // dialog shows the table's count, and the waiter goes on with it.
            if (w->isVisible())
                QTest::mouseClick(ok, Qt::LeftButton);
        });
        const QString antes = impressao();
        auto *modo = filho<QComboBox>(v.get(), "comboBox_atendimento");
        const int i = modo->findData(2);
        modo->setCurrentIndex(i);
        emit modo->activated(i);
        Desfecho d = desfecho(a, antes, false);
        if (!escolhida)
            *acao += QStringLiteral(": fora do diálogo");
        Relogio::avancar(60 * (1 + sorte(4)));
        return d;
    }
    const char *caixa = s == 1 ? "checkBox_couvert" : "checkBox_taxaServico";
    *acao = QStringLiteral("mesa %1 paga em parte: %2 e imprime a conta")
                .arg(mesa)
                .arg(s == 1 ? QStringLiteral("sem couvert") : QStringLiteral("sem taxa de serviço"));
    std::unique_ptr<FechamentoTeste> d = abrirConta(mesa);
    if (!d || !d->pronta()) {
        *acao += QStringLiteral(": conta não lida");
        return desfecho(a, impressao(), false);
    }
    auto *c = filho<QCheckBox>(d.get(), caixa);
    // A ticked box means the charge is already waived, and a click would bring it back. That case,
    // like a box hidden or disabled, ends the step with nothing done and no time passed.
    if (!c->isVisible() || !c->isEnabled() || c->isChecked()) {
        *acao += QStringLiteral(": já sem");
        return Desfecho();
    }
    const QString antes = impressao();
    c->click();
    a.esperar();
    clicarBotao(d.get(), "pushButton_imprimirrecibo");
    const Desfecho r = desfecho(a, antes, false);
    d.reset();
    Relogio::avancar(60 * (1 + sorte(4)));
    return r;
}

DiaAleatorio::Desfecho DiaAleatorio::pagarGarcom(QString *acao)
{
    const int sessao = sessaoAberta(gIdUsuario);
    if (sessao == 0) {
        *acao = QStringLiteral("paga o garçom: caixa de %1 fechado").arg(gUsername);
        return Desfecho();
    }
    const qint64 inicio = m_db.valor(QStringLiteral("select hor_abertura from fechamentocaixa"
                                                    " where id_fechacaixa=%1").arg(sessao)).toLongLong();
    Atendente a;
    PagtoGarcom tela;
    tela.setDados(nullptr, int(inicio));
    tela.show();
    QString texto = textoDe(&tela, "label_restante");
    // The amount follows "R$" and its commas are thousands separators: "R$ 1,234.50" becomes
    // 1234.50, then 123450 cents.
    texto = texto.mid(texto.indexOf(QStringLiteral("R$")) + 2).remove(QLatin1Char(','));
    const qint64 restante = centavos(texto.trimmed().toDouble());
    if (restante <= 0) {
        *acao = QStringLiteral("paga o garçom no caixa de %1: restante %2").arg(gUsername, dinheiro(restante / 100.0));
        return Desfecho();
    }
    // Half the time all that remains, else 1 cent up to the whole remainder: sorte(restante) ends
    // at restante - 1, so with the 1 added the value is neither zero nor more than what is left.
    const qint64 valor = sorte(2) == 0 ? restante : 1 + qint64(sorte(int(restante)));
    *acao = QStringLiteral("paga %1 ao garçom no caixa de %2 (restante %3)")
                .arg(dinheiro(valor / 100.0), gUsername, dinheiro(restante / 100.0));
    a.quando(QStringLiteral("Keypad"), digitarKeypad(QString::number(valor / 100.0, 'f', 2)));
    // A new row in pagtoentregador is the sign that the payment was written, so the rows are
    // counted before and after the waiter is chosen.
    const auto pagos = [this] { return m_db.valor(QStringLiteral("select count(*) from pagtoentregador")).toInt(); };
    const int antes = pagos();
    const QString foto = impressao();
    auto *garcons = filho<QComboBox>(&tela, "comboBox_garcom");
    const int i = garcons->findData(11);
    garcons->setCurrentIndex(i);
    emit garcons->activated(i);
    const Desfecho d = desfecho(a, foto, pagos() != antes);
    Relogio::avancar(60 * (1 + sorte(4)));
    return d;
}
