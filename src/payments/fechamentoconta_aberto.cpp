/*
 * Handles the closing dialog's buttons that put the bill on a customer's account, show its partial
 * payments and print it. For a table, the account and print paths share one shape: open a
 * transaction, let conferirLeituras() check the bill against what the dialog read, write the
 * order, table and cashback, then hand the commit to concluirConta(). That last step may learn the
 * outcome later, so what follows a saved bill is passed to it as a callback. Bills without a table
 * take shorter branches that do not open a transaction here.
 */
#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "customers/cliente.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "payments/mostraantecipado.h"
#include "payments/registro.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlDatabase>

// The dialog's exec() result is not looked at: the choice is read from the picker after it closes.
// The caller takes an idCliente of 0 as nobody chosen and gives up.
ClienteEscolhido FechamentoConta::escolherClienteConta()
{
    Cliente picker(login);
    picker.setModal(true);
    picker.exec();
    ClienteEscolhido c;
    c.idCliente = picker.getIdCliente();
    c.idEndereco = picker.getIdEndereco();
    c.nome = picker.getNome();
    c.fone = picker.getFone();
    c.celular = picker.getCelular();
    c.rua = picker.getRua();
    c.numero = picker.getNumero();
    c.bairro = picker.getBairro();
    return c;
}

// Asks in order for permission, customer and confirmation, and only then splits: without a table
// it sets the result members and closes, with one it writes the bill in a transaction.
void FechamentoConta::on_pushButton_aberto_clicked()
{
    QString tag;
    QueryUtility::LerConfig(TagConfig::contaEmAberto, &tag);
    // The password is asked only when neither of the two low bits of gTipoUsuario is set and the
    // setting is SIM. A type of 4 gives 4 & 3 = 0 and is asked; 5 gives 1 and passes without a
    // prompt.
    if ((gTipoUsuario & 3) == 0 && tag == QLatin1String("SIM")
        && !pedirSenhaGerente(QStringLiteral("Conta em Aberto")))
        return;

    const ClienteEscolhido cliente = escolherClienteConta();
    // Kept in the members because conferirVoucher() looks the voucher up by idCliente, so this has
    // to come before it.
    idCliente = cliente.idCliente;
    if (idCliente == 0)
        return;
    idEndereco = cliente.idEndereco;
    // What the account will owe: the bill as shown, after its discount,
    // voucher, credit and earlier payments, with its fees.
    const QString texto = QStringLiteral("Cliente: %1\n").arg(cliente.nome)
                          + QStringLiteral("Fone: %1 Celular: %2\n").arg(cliente.fone, cliente.celular)
                          + QStringLiteral("Rua: %1, %2 - %3\n")
                                .arg(cliente.rua, cliente.numero, cliente.bairro)
                          + QStringLiteral("Valor: R$%1\n").arg(dinheiro(totalPagar));
    if (!confirmar(QStringLiteral("Conta em aberto"), texto))
        return;

    if (idMesa == 0) {
        // The voucher taken off the bill is spent by the sale's save, as on
        // a closing paid now.
        if (tipoFechamento == TipoFechamento::Venda && idVoucher != 0) {
            // conferirVoucher() shows its own message and rejects the dialog when the voucher
            // differs, so a plain return is enough here.
            if (!voucherAceito() || !conferirVoucher())
                return;
            fechaVoucher(idVoucher);
        }
        contaAberto = true;
        modoPagto = 64;
        contaFechada = true;
        close();
        return;
    }

    // Tested before the transaction opens: while an earlier commit of this bill is still unknown,
    // a second write could record it twice.
    if (parcialIncerto() || contaIncerta() || !voucherAceito())
        return;
    QSqlDatabase db = QSqlDatabase::database();
    const bool iniciada = db.transaction();
    // The refusals conferirLeituras() makes itself have already rolled back and told the cashier.
    // If the transaction did not start, the check is skipped and ok below becomes false before any
    // write is tried.
    if (iniciada && !conferirLeituras())
        return;
    // Cleared here because the chain below can stop before gastarCashback(), which also clears it;
    // a value left from an earlier try would pick the wrong error text.
    cashbackMudou = false;
    // The credit that came off the bill is spent with it; put on her account
    // the bill counts as paid, so it earns its credit now.
    const bool ok =
        iniciada
        && QueryUtility::UpdatePedidoCliente(idPedido, descontoNaConta(),
                                             servico - servicoDispensado, valor, 64, 16,
                                             gIdUsuario, gUsername, getVoucher(), idCliente,
                                             idEndereco, couvert)
        && tipoFechamento == TipoFechamento::Mesa
        && QueryUtility::UpdateMesaFechamento(login, idMesa)
        && QueryUtility::UpdateMesa(idMesa, 1, semTaxaServico, semCouvert) && atualizaCashBack();
    // Run by concluirConta() at once, or later from contaResolvida() when the commit's answer was
    // lost. It may outlive this method, so it captures only this and none of the locals. The
    // members are set before close(), which ends the dialog.
    auto gravada = [this] {
        contaAberto = true;
        modoPagto = 64;
        contaFechada = true;
        close();
    };
    // One false link in the chain, a closing type other than Mesa included, undoes the writes made
    // before it.
    if (!ok)
        db.rollback();
    // concluirConta() also returns true while the outcome is unknown, having told the cashier
    // itself, so the error below is for a failed write or a refused commit.
    if (!ok
        || !concluirConta(QStringLiteral("Conta em aberto"),
                          QStringLiteral("A conta não foi passada para conta em aberto: nada foi "
                                         "gravado."),
                          gravada)) {
        contaAberto = false;
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              cashbackMudou
                                  ? textoCashbackMudou(QStringLiteral("A conta não foi passada "
                                                                      "para conta em aberto"))
                                  : Conexao::mensagemFalhaGravacao());
    }
}

// Does nothing unless this is a table's bill with something already paid.
void FechamentoConta::on_pushButton_imprParcial_clicked()
{
    if (tipoFechamento != TipoFechamento::Mesa || !(antecipado > 0))
        return;
    // The bill as the closing charges it (with its fee, less what comes off)
    // and what it still asks.
    MostraAntecipado parcial;
    // totalPagar already has the earlier payments taken off, so they are added back to get the
    // whole bill: with 30 paid and 70 still asked, the window receives 30 and 100.
    parcial.setDados(idPedido, numMesa, antecipado, totalPagar + antecipado);
    parcial.setModal(true);
    parcial.exec();
}

// With "bar:caixa1" the part before the colon is "bar" and the print goes on; with ":caixa1" it is
// empty and the cashier is told. Callers ask before opening a transaction, so the message box does
// not keep the bill held.
bool FechamentoConta::impressoraContaEscolhida()
{
    // `impressora` is "nome_sistema:estação"; nothing before the colon: none routed.
    if (!impressora.section(QLatin1Char(':'), 0, 0).isEmpty())
        return true;
    qCWarning(lcPagamentos) << "conta da mesa" << numMesa << "não impressa: sem impressora";
    QMessageBox::critical(
        this, QStringLiteral("Impressão"),
        QStringLiteral("Nenhuma impressora de conta escolhida nesta estação: a conta não foi "
                       "impressa e nada foi gravado.\nEscolha a impressora na lista de "
                       "impressoras desta tela, acima de \"F1 Conta em aberto\" (um gerente ou "
                       "administrador pode mudá-la), e imprima de novo."));
    return false;
}

// Validates the typed document, then saves it. A table's bill also gets its order, table, cashback
// and print queue entry written in the same transaction.
void FechamentoConta::on_pushButton_imprimirrecibo_clicked()
{
    const QString documento = ui->lineEdit_cpf->text();
    // An empty field is accepted, since the document is optional; a filled one must pass as either
    // CPF or CNPJ.
    if (!documento.isEmpty() && !validarCpf(documento) && !validarCnpj(documento)) {
        QMessageBox::critical(this, QStringLiteral("CPF"),
                              QStringLiteral("Erro na digitação de CPF/CNPJ!"));
        return;
    }
    // Counts an empty document as success without writing, so a number saved earlier is not
    // blanked. It holds documento by reference and so must be called before this method returns.
    auto gravarCpf = [this, &documento]() {
        if (documento.isEmpty())
            return true;
        cpf = documento;
        return QueryUtility::UpdatePedidoCpf(idPedido, cpf);
    };
    auto cpfNaoGravado = [this]() {
        QMessageBox::critical(this, QStringLiteral("CPF"),
                              QStringLiteral("Erro na gravação de CPF/CNPJ!"));
    };
    if (tipoFechamento != TipoFechamento::Mesa) {
        if (!gravarCpf()) {
            cpfNaoGravado();
            return;
        }
    } else {
        if (parcialIncerto() || contaIncerta() || !impressoraContaEscolhida())
            return;
        // The bill is held from its check to the commit: what is printed and
        // written is what this dialog charged from.
        QSqlDatabase db = QSqlDatabase::database();
        const bool iniciada = db.transaction();
        if (iniciada
            && !conferirLeituras(QStringLiteral("Impressão"),
                                 QStringLiteral("A conta não foi impressa: nada foi gravado.")))
            return;
        // Written inside the transaction, so the document is undone along with the rest if a later
        // step fails. The rollback comes before the message box so the bill is not held while the
        // cashier reads.
        if (iniciada && !gravarCpf()) {
            db.rollback();
            cpfNaoGravado();
            return;
        }
        cashbackMudou = false;
        // iniciada comes first so that none of these writes runs outside a transaction.
        bool ok = iniciada
                  && QueryUtility::UpdatePedido(idPedido, descontoNaConta(), 0, valor, 0, 1, 0,
                                                QString(), getVoucher(), 0)
                  && QueryUtility::UpdateMesa(idMesa, 1, semTaxaServico, semCouvert)
                  && atualizaCashBack();
        if (ok) {
            // The queue insert reports failure through its last argument; folding it into ok keeps
            // the bill from being saved as printed without its queue entry.
            bool filaFalhou = false;
            inserirFilaImpressao(login, idPedido, impressora, TipoImpressao::ContaMesa, numMesa, 0,
                                 QString(), &filaFalhou);
            ok = !filaFalhou;
        }
        if (!ok)
            db.rollback();
        // Handed to concluirConta(), which may call it after this method has returned, hence the
        // capture of this alone.
        auto impressa = [this] {
            enviaPrintAmqp(impressora);
            avisarServidorImpressao(impressora);
            agendarFechamento();
        };
        if (ok
            && concluirConta(QStringLiteral("Impressão"),
                             QStringLiteral("A conta não foi impressa: nada foi gravado."),
                             impressa))
            return;
        QMessageBox::critical(
            this, QStringLiteral("Impressão"),
            cashbackMudou
                ? textoCashbackMudou(QStringLiteral("A conta não foi impressa"))
                : Conexao::mensagemFalhaGravacao(QStringLiteral("Erro na gravação de dados!!!")));
    }
    enviaPrintAmqp(impressora);
    avisarServidorImpressao(impressora);
    agendarFechamento();
}
