/*
 * Lets tests run the real sales screen with its dialogs and outside calls replaced one at a time.
 * Each override of VendaTeste records or counts what it needs, then uses the test's answer or
 * hook, or falls through to Venda. FixtureVenda supplies the database, the session globals and the
 * modal driver that must exist before a screen is constructed.
 */
#include "vendateste.h"

#include "cardapiovenda.h"
#include "estacaologada.h"
#include "modaldriver.h"
#include "testdatabase.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_cart.h"

#include <QDialog>
#include <QLabel>
#include <QTableWidget>

// ---- the screen ---------------------------------------------------------------------------

QTableWidget *VendaTeste::grade()
{
    return findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2"));
}

void VendaTeste::recarregar()
{
    // The cart is read by gHostName, so sessao() must have set it. The grid and the total are then
    // built from modelCart, which is why the read comes first.
    QueryUtility::LerCart(gHostName, modelCart);
    montaCarrinho(modelCart, grade());
    calculaTotalCarrinho();
}

void VendaTeste::carregarCarrinho()
{
    recarregar();
    AtualizaTotal(tela, findChild<QLabel *>(QStringLiteral("label_total_2")),
                  findChild<QLabel *>(QStringLiteral("label_valorentrega_2")),
                  findChild<QLabel *>(QStringLiteral("label_valor_2")));
}

Venda::EscolhaCliente VendaTeste::abrirCliente(int idCliente, int idEndereco, bool preencher)
{
    // Counted for scripted and real runs alike. The scripted choice stays set, so a second opening
    // gets the same customer.
    ++clientesAbertos;
    return cliente ? *cliente : Venda::abrirCliente(idCliente, idEndereco, preencher);
}

Venda::EscolhaMesa VendaTeste::abrirMesa(int numMesa, const QString &nomeComanda)
{
    ++mesasAbertas;
    return mesa ? *mesa : Venda::abrirMesa(numMesa, nomeComanda);
}

Venda::ResultadoFechamento VendaTeste::abrirFechamentoConta(int tipo, double total, int idCliente,
                                                            const QString &cpf, bool imprimirCupom)
{
    ++fechamentos;
    // Arguments are noted before the outcome is chosen, so a test can check what the screen asked
    // for even when no dialog opens.
    tipos << tipo;
    cpfsRecebidos << cpf;
    return fechamento ? *fechamento
                      : Venda::abrirFechamentoConta(tipo, total, idCliente, cpf, imprimirCupom);
}

void VendaTeste::abrirAcertoPedido(QVariantList *pedidos)
{
    // The list is copied before the dialog receives the pointer, so acertos keeps the orders as
    // the screen passed them, whatever the dialog does to the list.
    acertos << *pedidos;
    if (acertoReal)
        Venda::abrirAcertoPedido(pedidos);
}

void VendaTeste::cancelarNotaFiscal(int idPedido, double valor, const QString &prt, const QString &cpf)
{
    // A hook replaces the screen's own call entirely; it does not run in addition to it.
    if (aoCancelarNota)
        aoCancelarNota(idPedido, valor, prt, cpf);
    else
        Venda::cancelarNotaFiscal(idPedido, valor, prt, cpf);
}

void VendaTeste::avisarBandeja(const QString &titulo, const QString &texto, int periodo)
{
    if (aoAvisarBandeja)
        aoAvisarBandeja(titulo, texto, periodo);
    else
        Venda::avisarBandeja(titulo, texto, periodo);
}

void VendaTeste::encerrarAplicacao()
{
    if (aoEncerrar)
        aoEncerrar();
    else
        Venda::encerrarAplicacao();
}

// ---- the station --------------------------------------------------------------------------

const QString FixtureVenda::kEstacao = QStringLiteral("caixa-1");

FixtureVenda::FixtureVenda() = default;

FixtureVenda::~FixtureVenda() = default;

bool FixtureVenda::iniciar(bool cardapio, QString *erro)
{
    m_db.reset(new TestDatabase);
    // On failure m_db still holds the object, so a non-null db() does not mean that iniciar()
    // succeeded.
    if (!m_db->ok()) {
        *erro = m_db->erro();
        return false;
    }
    return !cardapio || carregarCardapioVenda(erro);
}

void FixtureVenda::sessao(const QDateTime &agora)
{
    Relogio::fixar(agora);
    gHostName = kEstacao;
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gTipoUsuario = 4;
    lojaPadrao();
}

void FixtureVenda::limpar()
{
    Relogio::liberar();
    lojaPadrao();
}

// Depends on gTipoUsuario, so sessao() and any change of role come before opening the screen. Null
// means the caller's driver is in charge, and abrir() then leaves its report to the caller.
std::unique_ptr<ModalDriver> FixtureVenda::driverProprio(ModalDriver *driver)
{
    if (driver)
        return nullptr;
    auto proprio = std::make_unique<ModalDriver>();
    // Role 4 scripts nothing, role 1 scripts one Ok, and role 64 skips the Ok and gets the
    // rejection below.
    if (gTipoUsuario != 4 && gTipoUsuario != 64)
        proprio->responder(QMessageBox::Ok);   // the role notice
    // The cast is unchecked: it relies on the chooser being a QDialog.
    if (gTipoUsuario == 64)   // a waiter starts at the table chooser; closed without a choice
        proprio->responderDialogo([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    return proprio;
}
