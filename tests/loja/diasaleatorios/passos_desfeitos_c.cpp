// A pizza of different flavours on a table, now and then before a step (a
// generator of its own), in stores that price a split pizza at its flavours'
// average (about half the seeds, all day long) or at the dearest: prices
// whose average falls on half a cent (or a third), one to three of it, then
// the bill printed at a station and, half the time, closed at once. The
// printed bill is read against its lines after the step ([papel:conta]).

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "orders/inserirextras.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/telaextras.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// The catalogue's flavours: Mussarela's price is the store's to change
// before each pizza (no other step sells it whole); the others keep theirs.
const int kCalabresa = 1;
const int kMussarela = 2;
const int kPortuguesa = 3;

} // namespace

void DiaAleatorio::prepararDesfeitosC()
{
    m_sorteMedia.seed(m_semente ^ 0x61c88647u);
    // The store's rule for the day, as a manager sets it in "Estabelecimento".
    if (m_sorteMedia() % 2 == 0) {
        m_db.exec(QStringLiteral("update loja set config=config|%1").arg(int(LojaConfig::saborMedia)));
        gLojaConfig |= LojaConfig::saborMedia;
    }
}

QString DiaAleatorio::passosDesfeitosC()
{
    const int antes = m_historia.size();
    const QString achado = passoAntes(m_sorteMedia, 10, &DiaAleatorio::pizzaDeSabores);
    if (qEnvironmentVariableIsSet("PDV_DIAS_HISTORIA"))
        for (int i = antes; i < m_historia.size(); ++i)
            qInfo("  antes do passo %d: %s", m_numero, qPrintable(m_historia.at(i).trimmed()));
    return achado;
}

DiaAleatorio::Desfecho DiaAleatorio::pizzaDeSabores(QString *acao)
{
    const bool media = (gLojaConfig & LojaConfig::saborMedia) != 0;
    const int mesa = 1 + sorte(3);
    const int partes = sorte(4) == 0 ? 3 : 2;
    const int qtde = 1 + sorte(3);
    QList<int> sabores;
    if (partes == 3)
        sabores = {kCalabresa, kPortuguesa};
    else
        sabores = {sorte(2) == 0 ? kCalabresa : kPortuguesa};
    qint64 soma = 0;
    for (int s : sabores)
        soma += centavos(m_db.valor(QStringLiteral("select preco from preco where id_preco=%1").arg(s)).toDouble());
    // Mussarela at a price the flavours' sum does not split by, to the cent.
    qint64 preco = 3001 + sorte(3000);
    while ((soma + preco) % partes == 0)
        ++preco;
    soma += preco;
    m_db.exec(QStringLiteral("update preco set preco=%1 where id_preco=%2")
                  .arg(preco / 100.0, 0, 'f', 2)
                  .arg(kMussarela));
    sabores.insert(sorte(partes), kMussarela);
    QStringList nomes;
    for (int s : sabores) {
        const QString nome = m_db.valor(QStringLiteral("select i.item_nome from preco p join item i on"
                                                       " i.id_item=p.id_item where p.id_preco=%1").arg(s)).toString();
        nomes << QStringLiteral("1/%1 %2").arg(partes).arg(nome);
    }
    *acao = QStringLiteral("lança na mesa %1: %2 pizza %3 (soma %4, %5)")
                .arg(mesa)
                .arg(qtde)
                .arg(nomes.join(QStringLiteral(" + ")), dinheiro(soma / 100.0),
                     media ? QStringLiteral("na média %1").arg(soma / 100.0 / partes, 0, 'f', 4)
                           : QStringLiteral("pela mais cara"));
    // The sales screen first: it empties the cart when it opens.
    auto v = abrirVenda();
    {
        Atendente a;
        TelaExtras tela;
        QList<int> quantidades;
        for (int k = 0; k < partes; ++k)
            quantidades << qtde;
        tela.abrir(nullptr, sabores, quantidades);
        QTest::mouseClick(filho<QPushButton>(tela.tela(), "pushButton_ok"), Qt::LeftButton);
        a.esperar();
        if (!a.janelas().isEmpty())
            *acao += QStringLiteral(" (%1)").arg(a.janelas().join(QStringLiteral(" / ")));
    }
    Desfecho d;
    {
        Atendente a;
        d = lancarCarrinho(mesa, a, v.get());
    }
    v.reset();
    registrarLancamentos(Relogio::agoraSegundos());
    if (d.tipo != Desfecho::Feito)
        return d;
    Relogio::avancar(60 * (1 + sorte(4)));
    // The party asks for the bill, printed at either station.
    entrar(sorte(2));
    *acao += QStringLiteral(", imprime a conta em %1").arg(m_estacoes[m_atual].host);
    Desfecho r;
    {
        Atendente a;
        std::unique_ptr<FechamentoTeste> f = abrirConta(mesa);
        if (!f || !f->pronta()) {
            *acao += QStringLiteral(": conta não lida");
            return desfecho(a, impressao(), false);
        }
        const QString antes = impressao();
        clicarBotao(f.get(), "pushButton_imprimirrecibo");
        r = desfecho(a, antes, false);
    }
    if (r.tipo == Desfecho::Recusado)
        return r;
    Relogio::avancar(60 * (1 + sorte(4)));
    if (sorte(2) != 0)
        return r;
    // Paid at once, in cash: the total shown is what is taken.
    Atendente b;
    *acao += QStringLiteral(", e ");
    return fecharConferindo(mesa, impressao(), b, acao);
}
