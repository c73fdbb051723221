/*
 * Turns each typed or scanned code into one cart line and keeps the table and the total in step
 * with the database. A code goes from the field through parsing and the price lookup to
 * LinhaCarrinho::inserir, whose outcome decides what follows: show the new line, report the
 * refusal, or hand the attempt to `verificacao` and wait. While that wait lasts, no new code is
 * taken and the window does not close. After a change, lerCart() comes first, because
 * MostrarCart() and CalculaTotal() work on the model it fills.
 */
#include "orders/vendacodbarras.h"
#include "ui_vendacodbarras.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_cart.h"
#include "orders/linhacarrinho.h"
#include "orders/registro.h"
#include "widgets/delegates.h"

#include <QMessageBox>
#include <QSqlQueryModel>

namespace {

void avisar(QWidget *pai, const QString &titulo, const QString &texto)
{
    QMessageBox::information(pai, titulo, texto);
}

const QString kVerificando =
    QStringLiteral("A conexão com o banco de dados caiu enquanto o último item era gravado: "
                   "verificando se ele foi gravado. Aguarde um momento.");

} // namespace

VendaCodBarras::VendaCodBarras(QWidget *parent)
    : QDialog(parent), ui(new Ui::VendaCodBarras), cart(new QSqlQueryModel(this)),
      verificacao(new VerificacaoPendente(this))
{
    ui->setupUi(this);
    // The answer to an uncertain save comes later through this signal, so
    // on_pushButton_ok_clicked() returns without it and tentativaResolvida() finishes the job.
    connect(verificacao, &VerificacaoPendente::resolvida, this,
            [this](ConclusaoVenda::Verificacao v, std::shared_ptr<ConclusaoVenda>) {
                tentativaResolvida(v);
            });
    ui->lineEdit_codbarras->setFocus();
    ui->tableView_cart->setItemDelegateForColumn(9, new NumberFormatDelegate(ui->tableView_cart));
    lerCart();
    // MostrarCart() hides columns of the view, which has them only once the filled model is
    // attached.
    ui->tableView_cart->setModel(cart);
    CalculaTotal();
    MostrarCart();
}

VendaCodBarras::~VendaCodBarras()
{
    delete ui;
}

// Whatever the outcome, the cart is read again and the total replaces the "Verificando..." text.
// NaoSalva alone gets a message, because the code has to be entered again.
void VendaCodBarras::tentativaResolvida(ConclusaoVenda::Verificacao verificacao)
{
    lerCart();
    MostrarCart();
    CalculaTotal();
    if (verificacao == ConclusaoVenda::NaoSalva)
        avisar(this, QStringLiteral("Código de Barras"),
               QStringLiteral("A conexão com o banco de dados caiu enquanto o item era gravado e "
                              "ele não foi gravado no carrinho: o carrinho mostra o que está "
                              "gravado. Passe o código de novo."));
}

// close() and Escape also end up here, through QDialog::reject(), so this one test covers both.
void VendaCodBarras::done(int resultado)
{
    // Its outcome is told here: the window waits for it.
    if (verificacao->pendente()) {
        avisar(this, QStringLiteral("Código de Barras"), kVerificando);
        return;
    }
    QDialog::done(resultado);
}

void VendaCodBarras::lerCart()
{
    QueryUtility::LerCart(gHostName, cart);
}

void VendaCodBarras::MostrarCart()
{
    // Hidden columns stay in the model: column 0, the id_cart, is still read when a row is
    // clicked.
    for (int coluna : {0, 1, 2, 3, 8, 10, 11, 12})
        ui->tableView_cart->hideColumn(coluna);
    cart->setHeaderData(4, Qt::Horizontal, QStringLiteral("Qtde"));
    cart->setHeaderData(5, Qt::Horizontal, QStringLiteral("Item"));
    cart->setHeaderData(6, Qt::Horizontal, QStringLiteral("Categ."));
    cart->setHeaderData(7, Qt::Horizontal, QStringLiteral("Tamanho"));
    cart->setHeaderData(9, Qt::Horizontal, QStringLiteral("Preço"));
}

void VendaCodBarras::CalculaTotal()
{
    SomaDinheiro soma;
    for (int linha = 0; linha < cart->rowCount(); ++linha)
        soma += cart->index(linha, 9).data().toDouble() * cart->index(linha, 4).data().toDouble();
    total = soma.total();
    ui->label_total->setText(dinheiro(total, QStringLiteral("R$")));
}

void VendaCodBarras::on_pushButton_fechar_clicked()
{
    close();
}

// The first character is skipped, the next five are the price code and the
// rest, in thousandths, the amount.
void VendaCodBarras::on_pushButton_ok_clicked()
{
    const QString titulo = QStringLiteral("Código de Barras");
    if (verificacao->pendente()) {
        avisar(this, titulo, kVerificando);
        return;
    }
    bool valido = false;
    const QString texto = validarNumero(&valido, ui->lineEdit_codbarras->text().trimmed());
    bool quantia = false;
    // For "2001230012500" the price code is "00123", read as 123, and the rest is "0012500", read
    // as 12500, an amount of 12.50. The minimum of seven characters leaves at least one digit for
    // the amount.
    const double lido = texto.mid(6).toDouble(&quantia);
    if (!valido || texto.size() < 7 || !quantia || !(lido > 0)) {
        avisar(this, titulo, QStringLiteral("Digitação de código de barras inválido"));
        return;
    }
    codigo = texto.mid(1, 5).toInt();
    valor = double(lido / 1000.0);

    QSqlQueryModel item;
    QueryUtility::LerItemCardapiobyCodigo(codigo, &item);
    if (item.rowCount() == 0) {
        avisar(this, titulo, QStringLiteral("Item não encontrado"));
        return;
    }
    const double preco = item.index(0, 5).data().toDouble();
    // The price divides the amount below, so a zero, negative or null price stops here.
    if (!(preco > 0)) {
        avisar(this, titulo, QStringLiteral("Item sem preço cadastrado"));
        return;
    }
    // An amount of 12.50 at a price of 25.00 is saved as quantity 0.5; CalculaTotal() multiplies
    // the two and gets the 12.50 back.
    std::shared_ptr<ConclusaoVenda> tentativa;
    switch (LinhaCarrinho::inserir(item.index(0, 0).data().toInt(), double(lido / 1000.0 / preco),
                                   QString(), double(preco), &tentativa)) {
    case ConclusaoVenda::Gravada:
        break;
    case ConclusaoVenda::Recusada:
        qCWarning(lcPedidos) << "VendaCodBarras: linha não gravada, entrada"
                             << item.index(0, 0).data().toInt();
        avisar(this, titulo, Conexao::mensagemFalhaGravacao());
        break;
    case ConclusaoVenda::Incerta:
        // Maybe in the cart: told once its attempt is known.
        verificacao->iniciar(tentativa);
        // The early return leaves the table as it was; tentativaResolvida() rereads it and
        // restores the total.
        ui->label_total->setText(QStringLiteral("Verificando..."));
        ui->lineEdit_codbarras->clear();
        return;
    }
    lerCart();
    MostrarCart();
    CalculaTotal();
    ui->lineEdit_codbarras->clear();
    ui->lineEdit_codbarras->setFocus();
}

void VendaCodBarras::on_pushButton_apagar_clicked()
{
    const QString titulo = QStringLiteral("Apagar Item");
    if (linhaEscolhida == 0) {
        avisar(this, titulo, QStringLiteral("Selecione um item para apagar"));
        return;
    }
    const bool apagou = QueryUtility::DeleteIdTable(linhaEscolhida, QStringLiteral("cart"),
                                                    QStringLiteral("id_cart"));
    if (!apagou)
        avisar(this, titulo, Conexao::mensagemFalhaGravacao());
    lerCart();
    MostrarCart();
    CalculaTotal();
    ui->lineEdit_codbarras->setFocus();
    // After a failed delete the choice is kept, so pressing the button again tries the same row.
    if (apagou)
        linhaEscolhida = 0;
}

void VendaCodBarras::on_tableView_cart_clicked(const QModelIndex &index)
{
    // The id is kept instead of the row number, which may point at another line after the next
    // lerCart().
    linhaEscolhida = cart->index(index.row(), 0).data().toInt();
}
