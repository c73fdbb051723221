/*
 * Lists condominiums in a table and edits or deletes the one picked there. A search or a save
 * reloads modelCondominio through listaCondominios, and MostraCondominio must follow to dress the
 * view. Clicking a row copies it into the fields and sets idCondominio, which the save and the
 * delete then work on. The flag gravado is false from that click until a save, a delete or Clear,
 * and closing asks for confirmation while it is.
 */
#include "delivery/condominio.h"
#include "ui_condominio.h"

#include "core/dinheiro.h"
#include "data/conexao.h"
#include "delivery/registro.h"
#include "widgets/delegates.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {

const QString kTitulo = QStringLiteral("Cadastro de Condomínios");

// A number as typed: decimal point, no grouping; empty is no number.
bool numero(const QString &texto, double *valor)
{
    bool ok = false;
    *valor = texto.trimmed().toDouble(&ok);
    return ok;
}

// An amount in reais, as the one money reader takes it; empty is no amount.
bool reais(const QString &texto, double *valor)
{
    bool ok = false;
    *valor = lerDinheiro(texto, &ok);
    return ok;
}

} // namespace

// The list is loaded before MostraCondominio because QSqlQueryModel refuses a heading for a column
// it does not have yet.
void Condominio::IniciarTela(Login *login, int id)
{
    this->login = login;
    idCondominio = id;
    listaCondominios(id, QString());
    MostraCondominio();
}

void Condominio::MostraCondominio()
{
    // The index is the model column; entry 0 is never read, since column 0 holds the id and is
    // hidden.
    const char *titulos[] = {nullptr, "Nome do Condomínio", "Rua", "Número", "Bairro", "Valor (R$)",
                             "%", "Taxa Extra (R$)"};
    for (int c = 1; c <= 7; ++c)
        modelCondominio->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titulos[c]));
    ui->tableView_condominio->setModel(modelCondominio);
    ui->tableView_condominio->setColumnHidden(0, true);
    // Column 8 is the street number. Hidden columns stay in the model, so a row click can still
    // read 0 and 8.
    ui->tableView_condominio->setColumnHidden(8, true);
    ui->tableView_condominio->resizeColumnsToContents();
    // This method runs after each reload, so the delegate is made once and reused; the dialog owns
    // it as parent.
    if (!formatoValor)
        formatoValor = new NumberFormatDelegate(this);
    ui->tableView_condominio->setItemDelegateForColumn(5, formatoValor);
    ui->tableView_condominio->setItemDelegateForColumn(7, formatoValor);
}

void Condominio::on_pushButton_procurar_clicked()
{
    // Kept so that SearchData, comparing against it, does not run the same search again.
    textoBusca = ui->lineEdit_buscacondo->text();
    listaCondominios(0, textoBusca);
    MostraCondominio();
}

void Condominio::SearchData()
{
    const QString texto = ui->lineEdit_buscacondo->text();
    // Calling this repeatedly costs nothing while the box is unchanged: the query runs only when
    // the text differs from the last one searched.
    if (texto == textoBusca)
        return;
    textoBusca = texto;
    listaCondominios(0, textoBusca);
    MostraCondominio();
}

void Condominio::on_pushButton_mostrartodos_clicked()
{
    // Clear comes first because it empties textoBusca, which the next line passes as the filter;
    // idCondominio is not touched by it.
    Clear();
    listaCondominios(idCondominio, textoBusca);
    MostraCondominio();
}

// Empties textoBusca and the search box together, so SearchData sees no difference afterwards and
// starts no search. Unlike descarregar it leaves idCondominio as it is.
void Condominio::Clear()
{
    textoBusca.clear();
    idRua = 0;
    ui->label_rua->clear();
    ui->label_bairro->clear();
    ui->lineEdit_nome->clear();
    ui->lineEdit_numero->clear();
    ui->lineEdit_valor->clear();
    ui->lineEdit_perc->clear();
    ui->lineEdit_extra->clear();
    ui->lineEdit_buscacondo->clear();
    gravado = true;
    ui->pushButton_gravar->setText(QStringLiteral("Novo"));
    ui->pushButton_gravar->setEnabled(false);
    ui->pushButton_apagar->setEnabled(false);
}

void Condominio::on_tableView_condominio_activated(const QModelIndex &)
{
}

void Condominio::on_tableView_condominio_clicked(const QModelIndex &index)
{
    const int r = index.row();
    // An invalid index has row -1.
    if (r < 0)
        return;
    auto coluna = [this, r](int c) { return modelCondominio->index(r, c).data(); };
    editando = true;
    // Column 8 is hidden in the view but read here through the model.
    idRua = coluna(8).toInt();
    idCondominio = coluna(0).toInt();
    // The picked name goes into the same field that the searches use and that a save fills with
    // the new name.
    textoBusca = coluna(1).toString();

    ui->lineEdit_nome->setText(coluna(1).toString());
    ui->label_rua->setText(coluna(2).toString());
    ui->lineEdit_numero->setText(coluna(3).toString());
    ui->label_bairro->setText(coluna(4).toString());
    ui->lineEdit_valor->setText(QString::number(coluna(5).toDouble()));
    // QString::number writes a decimal point, as numero expects it at the save: 7.50 becomes
    // "7.5".
    ui->lineEdit_perc->setText(QString::number(coluna(6).toDouble()));
    ui->lineEdit_extra->setText(QString::number(coluna(7).toDouble()));

    // Set by the pick itself, so closing asks for confirmation even when no field was changed.
    gravado = false;
    ui->pushButton_gravar->setText(QStringLiteral("Atualizar"));
    ui->pushButton_gravar->setEnabled(true);
    ui->pushButton_apagar->setEnabled(true);
}

// Returns the form to the state with no condominium picked: placeholder labels, no id, both
// buttons off. The search box and textoBusca are left alone, so a caller that still needs the id
// or the typed name must copy them before.
void Condominio::descarregar()
{
    ui->lineEdit_nome->clear();
    ui->lineEdit_numero->clear();
    ui->lineEdit_valor->clear();
    ui->lineEdit_perc->clear();
    ui->lineEdit_extra->clear();
    ui->label_rua->setText(QStringLiteral("[Rua]"));
    ui->label_bairro->setText(QStringLiteral("[Bairro]"));
    editando = false;
    idCondominio = 0;
    ui->pushButton_gravar->setText(QStringLiteral("Gravar"));
    ui->pushButton_gravar->setEnabled(false);
    ui->pushButton_apagar->setEnabled(false);
    gravado = true;
}

void Condominio::on_pushButton_gravar_clicked()
{
    double valor = 0, extra = 0, percentual = 0;
    QString erro;
    // The tests run in order and stop at the first failure, so one message is shown at a time.
    // Those on the amounts also fill valor, extra and percentual, so all three are set once erro
    // is still empty. An empty amount is refused: no extra fee has to be typed as 0.
    if (idCondominio == 0)
        erro = QStringLiteral("Escolha um Condomínio!!!");
    else if (ui->lineEdit_nome->text().isEmpty())
        erro = QStringLiteral("Digite o nome do Condomínio!!!");
    else if (!reais(ui->lineEdit_valor->text(), &valor))
        erro = QStringLiteral("Erro na digitação de valor!!!");
    else if (!reais(ui->lineEdit_extra->text(), &extra))
        erro = QStringLiteral("Erro na digitação de valor extra!!!");
    else if (!numero(ui->lineEdit_perc->text(), &percentual))
        erro = QStringLiteral("Erro na digitação de percentual!!!");
    if (!erro.isEmpty()) {
        QMessageBox::information(this, kTitulo, erro);
        return;
    }

    // The street is shown in the form but is not part of the update, so the row keeps its street.
    queryCondominio.prepare(QStringLiteral(
        "update condominio set nome_condo=:nomecondo, numero=:numero, valor=:valor,"
        " percentual=:percentual, extra=:extra where id_condominio=:id_condominio "));
    queryCondominio.bindValue(QStringLiteral(":nomecondo"), ui->lineEdit_nome->text());
    queryCondominio.bindValue(QStringLiteral(":numero"), ui->lineEdit_numero->text());
    queryCondominio.bindValue(QStringLiteral(":valor"), valor);
    queryCondominio.bindValue(QStringLiteral(":percentual"), percentual);
    queryCondominio.bindValue(QStringLiteral(":extra"), extra);
    queryCondominio.bindValue(QStringLiteral(":id_condominio"), idCondominio);
    if (!queryCondominio.exec()) {
        // The typed values stay for another try.
        qCDebug(lcEntrega) << "gravar condomínio" << idCondominio << queryCondominio.lastError().text();
        QMessageBox::information(this, kTitulo, Conexao::mensagemFalhaGravacao());
        return;
    }
    qCDebug(lcEntrega) << "condomínio gravado" << idCondominio;

    // The opener finds the saved condominium by the name it now has.
    const int salvo = idCondominio;
    // Copied now because descarregar clears the name field and zeroes the id.
    const QString nome = ui->lineEdit_nome->text();
    listaCondominios(salvo, QString());
    MostraCondominio();
    descarregar();
    // Put back after descarregar. The save and delete buttons are off by then, so the restored id
    // cannot be acted on until a row is picked again.
    idCondominio = salvo;
    textoBusca = nome;
}

void Condominio::on_pushButton_apagar_clicked()
{
    if (!confirmar(QStringLiteral("Apagar Condomínio"), QStringLiteral("Confirma?")))
        return;
    // Its inner streets and the addresses that name it stay.
    queryCondominio.prepare(QStringLiteral("delete from condominio where id_condominio=:id_condominio"));
    queryCondominio.bindValue(QStringLiteral(":id_condominio"), idCondominio);
    // A delete that matches no row is still a success for exec(); only a database error leads into
    // this branch.
    if (!queryCondominio.exec()) {
        qCDebug(lcEntrega) << "apagar condomínio" << idCondominio << queryCondominio.lastError().text();
        QMessageBox::information(this, kTitulo, Conexao::mensagemFalhaGravacao());
        return;
    }
    qCDebug(lcEntrega) << "condomínio apagado" << idCondominio;
    // The deleted id must not remain as the current one. The list is then read with neither id nor
    // filter.
    idCondominio = 0;
    listaCondominios(0, QString());
    MostraCondominio();
    descarregar();
}

void Condominio::on_pushButton_fechar_clicked()
{
    // A refused confirmation leaves the dialog open with its fields untouched.
    if (!gravado && !confirmar(QStringLiteral("Sair?"), QStringLiteral("Confirma sair sem gravar dados?")))
        return;
    close();
}
