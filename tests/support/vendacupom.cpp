/*
 * Prepares counter sales that end in a fiscal coupon. iniciar() builds the database and its
 * lasting rows once; preparar() then empties the sale tables, logs the cashier in and creates a
 * new SAT device for each test, and limpar() undoes that. The static helpers drive an open screen,
 * scripting its payment instead of showing the dialog.
 */
#include "support/vendacupom.h"

#include "core/globais.h"
#include "fiscal/cupomemitido.h"
#include "support/filho.h"
#include "support/pedidocupom.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QStringList>
#include <QTest>

#include <utility>

bool VendaAposCupom::emitirNotaFiscal(int idPedido, double valor, const QString &prt,
                                      bool imprimir, const QString &cpf, CupomEmitido *emitido)
{
    const bool iniciado = VendaTeste::emitirNotaFiscal(idPedido, valor, prt, imprimir, cpf, emitido);
    // The hook runs whether or not the emission started. std::exchange empties the member before
    // the call, so an emission caused by the hook does not run it again, while a hook it installs
    // itself is kept.
    if (aoEmitir)
        std::exchange(aoEmitir, nullptr)();
    return iniciado;
}

bool FixtureVendaCupom::iniciar(quint16 portaServidor, QString *erro)
{
    if (!m_venda.iniciar(true, erro) || !PedidoCupom::carregarFiscal(erro)
        || !PedidoCupom::carregarImpressoraCupom(portaServidor, erro))
        return false;
    // User 3 and 'caixa-1' match the session that FixtureVenda::sessao() sets up. lugar_prt is
    // emptied first, leaving button 1 of this station as its only row.
    if (!db()->exec(QStringList{
            // Every item classified, so the screen opens without the SAT warning.
            "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis,"
            " perc_pis, valiq_pis, cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) values"
            " (7, 0, 0, 18, -9999, 1, 0.0165, 0, 1, 0.076, 0, '21069090', '5102')",
            "update impressoras set path='lpt1:1', fabricante=6 where id_impressora=7",
            "delete from lugar_prt",
            "insert into lugar_prt (cod_botao, hostname, id_impressora) values (1, 'caixa-1', 7)",
            "insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente) values"
            " (3, 1, 1, 0)"})) {
        *erro = QStringLiteral("dados da venda com cupom não gravados");
        return false;
    }
    return true;
}

bool FixtureVendaCupom::preparar(const QDateTime &agora)
{
    if (!db()->exec(QStringList{"delete from cart", "delete from pedido",
                                "delete from pedido_detalhe", "delete from formapagto",
                                "delete from fila_impressao", "delete from sat_venda",
                                "delete from gravacao_venda"}))
        return false;
    m_venda.sessao(agora);
    m_sat.reset(new SatPadraoLocal);
    if (!m_sat->ok())
        return false;
    // Set after sessao(), which puts the store's globals back with the spooler off.
    gModoSpooler = 3;
    ::satOcupado = false;
    return db()->exec(QStringList{
        "delete from config where tag=3",
        QStringLiteral("insert into config (tag, valor) values (3, '%1')").arg(m_sat->pastaCupons())});
}

void FixtureVendaCupom::limpar()
{
    // From here until the next preparar() there is no device, and sat() must not be called.
    m_sat.reset();
    m_venda.limpar();
    gModoSpooler = 0;
    ::satOcupado = false;
}

void FixtureVendaCupom::venderBalcao(VendaTeste *v, TestDatabase &db, const QString &cpf)
{
    auto *modos = filho<QComboBox>(v, "comboBox_atendimento");
    modos->setCurrentIndex(modos->findText(QStringLiteral("Balcão")));
    // Qt emits activated only for a user's choice, not for setCurrentIndex(), so it is sent by
    // hand.
    emit modos->activated(modos->currentIndex());
    QVERIFY(db.exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                    " hostname, vendafrac) values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)"));
    // The row went straight into the table, so the screen has to reload its cart: 2 x 6.00 gives
    // 12.00 to pay.
    v->carregarCarrinho();
    pagarEmDinheiro(v, cpf);
}

void FixtureVendaCupom::pagarEmDinheiro(VendaTeste *v, const QString &cpf)
{
    // The stored answer is not used up by a closing: it serves later ones on this screen until
    // replaced.
    Venda::ResultadoFechamento dinheiro;
    dinheiro.contaFechada = true;
    dinheiro.modoPagto = 1;
    dinheiro.cpf = cpf;
    dinheiro.imprimirCupom = true;
    v->fechamento = dinheiro;
}
