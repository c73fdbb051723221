/*
 * Checks and saves the customer together with the address on the form, deletes selected addresses,
 * and takes phone numbers and CPF from the keypad. Saving stops at the first rule that fails,
 * before anything is written, and the data then travels in one DadosCliente to
 * gravarClienteEndereco. The ids it returns go back into idCliente and idEndereco, and the lists
 * are read again from the database. Keypad input is kept even when it draws a warning, so the
 * checks made while saving are the ones that decide.
 */
#include "customers/cliente.h"
#include "ui_cliente.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "customers/gravacaocliente.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_clientes.h"
#include "widgets/telas.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSet>
#include <QSqlQueryModel>

namespace {

// Counts digits only, so "(00) 0000-0000" counts as 10 and passes. No digits at all is accepted
// because one of the two phones may be empty; the caller checks that they are not both empty.
bool telefoneValido(const QString &numero)
{
    const int n = somenteNumeros(numero).size();
    return n == 0 || n == 8 || n == 9 || n == 10 || n == 11;
}

} // namespace

// Saves the form. The ids in idCliente and idEndereco say what is being saved, with idCliente 0
// standing for a new customer.
void Cliente::on_pushButton_gravar_clicked()
{
    const QString nomeForm = ui->lineEdit_nome->text().toUpper();
    const QString email = ui->lineEdit_email->text();
    // The box may hold a formatted number or the word "Clique", so only its digits are checked and
    // saved.
    const QString foneDigitos = somenteNumeros(ui->lineEdit_fone->text().trimmed());
    const QString celularDigitos = somenteNumeros(ui->lineEdit_celular->text().trimmed());
    const QString obs = ui->lineEdit_obs->text();
    bool valido = true;
    const QString rgForm = validarNumero(&valido, ui->lineEdit_rg->text().trimmed());

    // Returns nothing, which lets each check show its message and leave the handler in one return
    // statement.
    auto recusar = [this](const QString &titulo, const QString &texto) {
        QMessageBox::critical(this, titulo, texto);
    };
    const QString gravarDados = QStringLiteral("Gravar Dados");
    const QString gravarEndereco = QStringLiteral("Gravar Endereço");
    // A negative total means that no fee is known; 0 passes as a real fee.
    if (taxaTotal() < 0)
        return recusar(gravarDados, QStringLiteral("A taxa de entrega não foi preenchida para esse bairro!!!"));
    if (foneDigitos.isEmpty() && celularDigitos.isEmpty())
        return recusar(gravarDados, QStringLiteral("Favor preencher FONE ou CELULAR!!!"));
    if (!telefoneValido(foneDigitos) || !telefoneValido(celularDigitos))
        return recusar(gravarDados, QStringLiteral("Favor corrigir FONE/CELULAR!!!"));
    if (nomeForm.isEmpty())
        return recusar(gravarDados, QStringLiteral("Favor completar NOME!!!"));
    // The address must come from a chosen street or condominium, or else have coordinates.
    if (!novoEndereco && coord.isEmpty())
        return recusar(gravarEndereco, QStringLiteral("Favor selecionar rua!!!"));
    // Only stores with gTipoLoja 1 require documents: an RG, and a cpf that passes either as CPF
    // or as CNPJ.
    if (gTipoLoja == 1) {
        if (rgForm.isEmpty())
            return recusar(QStringLiteral("RG"), QStringLiteral("Favor corrigir RG!"));
        if (!(!cpf.isEmpty() && validarCpf(cpf)) && !(!cpf.isEmpty() && validarCnpj(cpf)))
            return recusar(QStringLiteral("CPF"), QStringLiteral("Erro na digitação de CPF/CNPJ!"));
        if (idCliente == 0) {
            if (QueryUtility::ExisteClienteDocumento(rgForm, cpf) != 0)
                return recusar(QStringLiteral("Documentos já cadastrados"), QStringLiteral("RG ou CPF já cadastrado!"));
        } else {
            // For an existing customer a document is searched only if it changed; otherwise the
            // customer's own record would be found and every save refused.
            if (rgForm != rg && QueryUtility::ExisteClienteRg(rgForm) != 0)
                return recusar(QStringLiteral("RG já cadastrados"), QStringLiteral("RG já cadastrado!"));
            if (cpf != cpfCadastrado && QueryUtility::ExisteClienteCpf(cpf) != 0)
                return recusar(QStringLiteral("Documentos já cadastrados"), QStringLiteral("CPF já cadastrado!"));
        }
    }
    DadosCliente d;
    d.rua = ui->lineEdit_rua->text();
    d.numero = ui->lineEdit_numero->text();
    d.bloco = ui->lineEdit_bloco->text();
    d.apto = ui->lineEdit_numapto->text();
    d.bairro = ui->lineEdit_bairro->text();
    d.cidade = ui->label_cidade->text();
    d.cep = ui->label_cep->text();
    d.estado = ui->label_estado->text();
    // Keeps only a state of at most two letters: "SP" stays, while a full state name is saved as
    // empty.
    if (d.estado.size() > 2)
        d.estado.clear();
    if (d.rua.isEmpty() || d.numero.isEmpty())
        return recusar(gravarEndereco, QStringLiteral("Favor completar endereço"));
    const QString numRuaCondo = ui->lineEdit_numruacondo->text();
    // A condominium needs both its street and the house number. idCondominio 5 with idRuaCondo 0
    // is refused, as is idRuaCondo 3 with no number; with both ids 0 the check passes.
    if ((idRuaCondo == 0 && idCondominio != 0) || (idRuaCondo != 0 && numRuaCondo.isEmpty()))
        return recusar(gravarEndereco, QStringLiteral("Favor completar rua ou número condomínio"));
    const bool temChave = !chaveDistancia().isEmpty();
    if (temChave && d.bairro.isEmpty())
        return recusar(gravarEndereco, QStringLiteral("Favor completar Bairro"));
    // Here kmDigitado below 0 means unknown. An existing customer may still be saved without a
    // distance.
    if (temChave && kmDigitado < 0 && idCliente == 0)
        return recusar(gravarEndereco, QStringLiteral("Favor completar Km"));

    d.idCliente = idCliente;
    d.idEndereco = idEndereco;
    d.nome = nomeForm;
    d.email = email;
    d.fone = formatarTelefone(foneDigitos);
    d.celular = formatarTelefone(celularDigitos);
    d.obs = obs;
    d.rg = rgForm;
    d.cpf = cpf;
    d.nasc = nasc;
    d.cadastro = Relogio::agoraSegundos();
    d.baiNu = baiNu;
    d.logNu = logNu;
    d.idRuaCondo = idRuaCondo;
    d.numRuaCondo = numRuaCondo;
    d.coord = coord;
    d.km = kmDigitado;

    const ResultadoGravacao r = gravarClienteEndereco(d);
    // On failure the ids and boxes are left as they were, so the user can try again. falhaCliente
    // picks the general write message; any other failure shows its own text.
    if (!r.ok) {
        if (r.falhaCliente)
            recusar(gravarDados, Conexao::mensagemFalhaGravacao());
        else
            recusar(QStringLiteral("error::"), r.erro);
        return;
    }
    // Taken over before the lists are read, since lerEnderecos needs the id that a new customer
    // has just received.
    idCliente = r.idCliente;
    idEndereco = r.idEndereco;
    procuraClientes(nomeForm);
    lerEnderecos(idCliente);
    ui->tableView_endcadast->setModel(modelEnderecos);
    MostrarEnderecos(!r.enderecoAtualizado);
    ui->lineEdit_nome->setText(nomeForm);
    ui->pushButton_gravar->setText(QStringLiteral("Novo"));
    MostrarClientes();
    // Shown only for updates; a save that updated neither record ends without a message.
    if (r.clienteAtualizado || r.enderecoAtualizado)
        QMessageBox::critical(this, QStringLiteral("Atualizar"), QStringLiteral("Dados atualizados"));
}

// Deletes the selected saved addresses after confirmation. If that fails, the error goes to the
// audit log and to the user, and the form and list stay unchanged.
void Cliente::on_pushButton_apagar_clicked()
{
    const QString titulo = QStringLiteral("Apagar Endereço");
    if (modelEnderecos->rowCount() == 0) {
        QMessageBox::information(this, titulo, QStringLiteral("Nenhum endereço cadastrado!"));
        return;
    }
    // A view that has been given no model can lack a selection model, hence the null test.
    QItemSelectionModel *selecao = ui->tableView_endcadast->selectionModel();
    const QModelIndexList indices = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (indices.isEmpty()) {
        QMessageBox::information(this, titulo, QStringLiteral("Favor selecionar endereço!"));
        return;
    }
    if (!confirmar(titulo, QStringLiteral("Confirma?")))
        return;
    // One statement per row, however many of its cells are selected.
    QList<int> ids;
    QSet<int> linhas;
    // The selection lists cells, not rows: three cells of row 2 and one of row 4 give two ids.
    for (const QModelIndex &i : indices)
        if (!linhas.contains(i.row())) {
            linhas.insert(i.row());
            ids << modelEnderecos->index(i.row(), 0).data().toInt();
        }
    QString erro;
    if (!apagarEnderecos(ids, &erro)) {
        QueryUtility::GravarAuditoria(QStringLiteral("on_pushButton_apagar_clicked:") + erro, false);
        QMessageBox::critical(this, QStringLiteral("error::"), erro);
        return;
    }
    lerEnderecos(idCliente);
    QMessageBox::information(this, QStringLiteral("Apagar"), QStringLiteral("Endereço(s) apagado(s) com sucesso!"));
    LimparEndereco(true);
    ui->lineEdit_numero->clear();
    ui->lineEdit_rua->clear();
    ui->lineEdit_bairro->clear();
    // When a single address remains it is chosen at once, which also fills the boxes just cleared
    // and prices it.
    if (modelEnderecos->rowCount() == 1) {
        MostrarEnderecos(false);
        SelecionaEndereco(0);
    }
}

void Cliente::on_pushButton_fone_clicked()
{
    entradaFone(ui->lineEdit_fone->text(), ui->lineEdit_fone, QStringLiteral("Fone"));
}

void Cliente::on_pushButton_celular_clicked()
{
    entradaFone(ui->lineEdit_celular->text(), ui->lineEdit_celular, QStringLiteral("Celular"));
}

// Shared by both phone buttons. A wrong count only warns, and the number stays in the box for
// correction: 13 digits are shown unformatted, no digits show "Clique". Saving checks the count
// again.
void Cliente::entradaFone(QString valor, QLineEdit *botao, const QString &msg)
{
    const QString digitado = teclado(somenteNumeros(valor));
    const QString digitos = somenteNumeros(digitado);
    // The count is checked on what was typed: formatting would keep only
    // the last digits of a number too long, so such a number stays as typed.
    const bool valido = telefoneValido(digitos);
    QString novo;
    if (!digitos.isEmpty())
        novo = digitos.size() >= 12 ? digitos : formatarTelefone(digitos);
    botao->setText(novo.isEmpty() ? QStringLiteral("Clique") : novo);
    if (!valido)
        QMessageBox::critical(this, msg, QStringLiteral("Favor corrigir número!"));
}

void Cliente::on_pushButton_cpf_clicked()
{
    entradaCPF(&cpf, ui->pushButton_cpf, QStringLiteral("CPF"));
}

// Writes through the pointer before checking, so an invalid number is kept in the member too. The
// message does not block; saving tests the number, and only when gTipoLoja is 1.
void Cliente::entradaCPF(QString *valor, QPushButton *botao, const QString &msg)
{
    const QString digitado = teclado(somenteNumeros(*valor));
    *valor = digitado;
    botao->setText(valor->isEmpty() ? QStringLiteral("Clique") : *valor);
    if (!validarCpf(*valor))
        QMessageBox::critical(this, msg, QStringLiteral("Favor corrigir CPF!"));
}
