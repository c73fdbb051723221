// "Salvar" of the store settings screen: the `loja` row and the settings that
// go with it, in one transaction.

#include "app/estabelecimento.h"
#include "app/registro.h"
#include "ui_estabelecimento.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/segredo.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_config.h"

#include <QDebug>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

// Finds the toolBox page that holds the field and brings it to the front before giving the focus,
// because a field on a page that is not current cannot show the cursor. A field outside the
// toolBox leaves the current page as it is and just takes the focus.
void Estabelecimento::irParaCampo(QWidget *campo)
{
    for (int i = 0; i < ui->toolBox->count(); ++i) {
        if (ui->toolBox->widget(i)->isAncestorOf(campo)) {
            ui->toolBox->setCurrentIndex(i);
            break;
        }
    }
    campo->setFocus();
}

// Works in three stages whose order matters: read and check the fields, write everything inside
// one transaction, then copy the saved values to the session globals. A field refused in the first
// stage returns before the database is touched, so there is nothing to undo.
void Estabelecimento::on_pushButton_salvar_clicked()
{
    const QString hora = ui->lineEdit_horarioAbertura->text();
    // Joins the first comanda number and the spin box value with a colon: "101" and 50 are stored
    // as "101:50".
    const QString comanda = QStringLiteral("%1:%2").arg(
        ui->lineEdit_comanda->text(), QString::number(ui->spinBox_comanda->value(), 10));

    // The comanda numbers must start above the last table.
    if (!(ui->lineEdit_comanda->text().toInt() > ui->spinBox_mesas->value())) {
        // Text that is empty or not a number reads as 0 and so fails the comparison for any table
        // count from 0 up. With 50 tables, 50 is refused and 51 is accepted.
        irParaCampo(ui->lineEdit_comanda);
        QMessageBox::critical(this, QStringLiteral("Comanda"),
                              QStringLiteral("Erro na config de Comanda!"));
        return;
    }
    Taxas taxas;
    bool numero = false;
    // The flag decides, not the amount: a couvert of 0 is a valid value and must not be mistaken
    // for text that could not be read.
    taxas.couvert = lerDinheiro(ui->lineEdit_couvert->text(), &numero);
    if (!numero) {
        irParaCampo(ui->lineEdit_couvert);
        QMessageBox::critical(this, QStringLiteral("Valor Couvert"),
                              QStringLiteral("Erro no valor do Couvert"));
        return;
    }
    // The || stops at the first refused field, so one message box appears at a time;
    // lerTaxaDigitada has already shown it and moved the focus. The last argument makes the
    // condominium fee be read as money, while the service fee is read as a plain decimal.
    if (!lerTaxaDigitada(ui->lineEdit_taxaservico, QStringLiteral("Taxa Serviço"),
                         QStringLiteral("Erro no valor da Taxa de Serviço"), &taxas.servico)
        || !lerTaxaDigitada(ui->lineEdit_taxaextracondo, QStringLiteral("Taxa Extra Condomínio"),
                            QStringLiteral("Erro no valor da Taxa Extra Condomínio"),
                            &taxas.extraCondominio, true))
        return;
    // A store without a map token does not use the map (the fee by
    // neighbourhood needs none); a token without the store's coordinates
    // cannot measure a distance.
    if (!(configLoja & LojaConfig::entregaPorBairro) && !ui->lineEdit_facebook->text().isEmpty()
        && ui->lineEdit_coord->text().trimmed().isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("GoogleMaps"),
                              QStringLiteral("Erro na config de GoogleMaps (Token ou Coordenadas)"));
    }

    QSqlDatabase db = banco();
    if (!db.transaction()) {
        mostrarFalhaSalvar(db.lastError().text());
        return;
    }
    // Uses the same test by which gravarLoja picks insert or update, and keeps the answer for
    // after the commit, when a first row has to be read back to learn its id.
    const bool inserir = modelLoja->rowCount() < 1;
    bool ok = gravarLoja(hora, taxas);
    // Only the `loja` statement leaves its own text here. When a later step fails, erro is still
    // empty and mostrarFalhaSalvar falls back to the general message.
    QString erro = ok ? QString() : queryLoja->lastError().text();
    if (ok)
        ok = gravarTagsLoja(comanda);
    // The tables are named with their count, so that the sales screen's check
    // and every ticket of a table order find each table's name.
    if (ok)
        ok = QueryUtility::ApagarDefMesasAcima(ui->spinBox_mesas->value())
             && QueryUtility::CompletarDefMesas(ui->spinBox_mesas->value());
    // A refused commit counts as a failed save. Its error is copied before the rollback below,
    // which could replace the connection's last error.
    if (ok && !db.commit()) {
        ok = false;
        erro = db.lastError().text();
    }
    // Every failure after the transaction opened ends here: the row, the tags and the table names
    // are undone together, and the globals keep the values of the last good save.
    if (!ok) {
        db.rollback();
        mostrarFalhaSalvar(erro);
        return;
    }

    // The session follows the store only once the save is in.
    gQtdeMesas = ui->spinBox_mesas->value();
    gLojaConfig = configLoja;
    // The ticket header reads these: the next receipt shows what was saved.
    gLojaNome = ui->lineEdit_nomeloja->text();
    // Street and number are joined by a comma with no space: "Rua A" and "12" give "Rua A,12".
    gLojaEndereco = QStringLiteral("%1,%2").arg(ui->lineEdit_nomerua->text(), ui->lineEdit_numero->text());
    gLojaFone = ui->textEdit_fone->toPlainText();
    gLojaCnpj = ui->lineEdit_cnpj->text().trimmed();
    if (inserir)
        lerLoja();   // a further save updates the row just inserted

    // The couvert amount is the number already parsed and written to the row, so the session and
    // the database cannot differ by a second reading of the field.
    gCouvertLigado = ui->checkBox_couvert->isChecked();
    gValorCouvert = taxas.couvert;
    QMessageBox::information(this, QStringLiteral("Editar"),
                             QStringLiteral("Dados alterados com sucesso!"));
}

// An empty field is 0; "10,5" and "10.5" are read alike; other text is refused
// rather than saved as 0.
bool Estabelecimento::lerTaxaDigitada(QLineEdit *campo, const QString &titulo, const QString &erro,
                                      double *valor, bool emReais)
{
    // Trimming first makes a field that holds only spaces count as empty, and so as 0.
    const QString texto = campo->text().trimmed();
    bool valido = true;
    if (!texto.isEmpty())
        *valor = emReais ? lerDinheiro(texto, &valido) : lerDecimal(texto, &valido);
    else
        *valor = 0.0;
    // *valor has been written even when the text is refused, so a caller may use it only after a
    // true return.
    if (valido)
        return true;
    irParaCampo(campo);
    QMessageBox::critical(this, titulo, erro);
    return false;
}

// Prepares an update or an insert with the same placeholder names, so that the single list of
// binds below serves both. A new column therefore needs its name in both statements and one bind.
// On false, the caller reads the reason from queryLoja.
bool Estabelecimento::gravarLoja(const QString &hora, const Taxas &taxas)
{
    if (modelLoja->rowCount() > 0) {
        queryLoja->prepare(QStringLiteral(
            "update loja set nome=:nomeloja, endereco=:nomerua, numero=:numero, bairro=:bairro,"
            " cidade=:cidade, estado=:estado, fone=:fone, inscrest=:inscrest, cnpj=:cnpj,"
            " site=:site, facebook=:facebook, cep=:cep, config=:config, hora_abertura=:hora,"
            " inscrmunicipal=:inscrmunic, qte_mesas=:qte_mesas, imprimecupom=:imprimecupom,"
            " numvias=:numvias, taxaextra_condo=:taxaextra, taxa_servico=:taxaservico,"
            " coord=:coord, ligacouvert=:ligacouvert, valcouvert=:valcouvert"
            " where id_loja=:id_loja"));
        // The id is taken by position, column 12 of the model's first row, so it depends on the
        // column order of the select that fills modelLoja. The insert has no such placeholder,
        // which is why this bind stays in the branch.
        queryLoja->bindValue(QStringLiteral(":id_loja"), modelLoja->index(0, 12).data().toInt());
    } else {
        // Every field the user filled goes into the first row as well.
        queryLoja->prepare(QStringLiteral(
            "insert into loja (nome, endereco, numero, bairro, cidade, estado, fone, inscrest,"
            " cnpj, site, facebook, cep, config, hora_abertura, inscrmunicipal, qte_mesas,"
            " imprimecupom, numvias, taxaextra_condo, taxa_servico, coord, ligacouvert,"
            " valcouvert) values (:nomeloja, :nomerua, :numero, :bairro, :cidade, :estado,"
            " :fone, :inscrest, :cnpj, :site, :facebook, :cep, :config, :hora, :inscrmunic,"
            " :qte_mesas, :imprimecupom, :numvias, :taxaextra, :taxaservico, :coord,"
            " :ligacouvert, :valcouvert)"));
        qCDebug(lcApp) << "insert";
    }
    // The binds must follow prepare, which discards values bound earlier.
    queryLoja->bindValue(QStringLiteral(":nomeloja"), ui->lineEdit_nomeloja->text());
    queryLoja->bindValue(QStringLiteral(":nomerua"), ui->lineEdit_nomerua->text());
    queryLoja->bindValue(QStringLiteral(":numero"), ui->lineEdit_numero->text());
    queryLoja->bindValue(QStringLiteral(":bairro"), ui->label_bairro->text());
    queryLoja->bindValue(QStringLiteral(":cidade"), ui->label_cidade->text());
    queryLoja->bindValue(QStringLiteral(":estado"), ui->label_estado->text());
    queryLoja->bindValue(QStringLiteral(":fone"), ui->textEdit_fone->toPlainText());
    queryLoja->bindValue(QStringLiteral(":inscrest"), ui->lineEdit_inscrest->text().trimmed());
    queryLoja->bindValue(QStringLiteral(":inscrmunic"), ui->lineEdit_inscrmunic->text().trimmed());
    queryLoja->bindValue(QStringLiteral(":cnpj"), ui->lineEdit_cnpj->text().trimmed());
    // The column receives what Segredo::guardar returns, not the text shown in the field.
    queryLoja->bindValue(QStringLiteral(":site"), Segredo::guardar(ui->lineEdit_site->text()));
    queryLoja->bindValue(QStringLiteral(":facebook"), ui->lineEdit_facebook->text());
    queryLoja->bindValue(QStringLiteral(":cep"), ui->label_cep->text());
    queryLoja->bindValue(QStringLiteral(":config"), configLoja);
    queryLoja->bindValue(QStringLiteral(":hora"), hora);
    queryLoja->bindValue(QStringLiteral(":qte_mesas"), ui->spinBox_mesas->value());
    queryLoja->bindValue(QStringLiteral(":imprimecupom"),
                         ui->checkBox_imprimircupomfiscal->isChecked() ? 1 : 0);
    // The number of copies comes from the global, not from a field of this screen.
    queryLoja->bindValue(QStringLiteral(":numvias"), gNumVias);
    queryLoja->bindValue(QStringLiteral(":taxaextra"), taxas.extraCondominio);
    queryLoja->bindValue(QStringLiteral(":taxaservico"), taxas.servico);
    // Removes spaces inside the text as well as around it: "-23.5, -46.6" is stored as
    // "-23.5,-46.6".
    queryLoja->bindValue(QStringLiteral(":coord"),
                         ui->lineEdit_coord->text().remove(QRegularExpression(QStringLiteral("\\s"))));
    queryLoja->bindValue(QStringLiteral(":ligacouvert"), ui->checkBox_couvert->isChecked() ? 1 : 0);
    queryLoja->bindValue(QStringLiteral(":valcouvert"), taxas.couvert);
    return queryLoja->exec();
}

// Writes the tags one after another and stops at the first that fails. Tags already written are
// not undone here: the method counts on running inside the caller's transaction, whose rollback
// removes them.
bool Estabelecimento::gravarTagsLoja(const QString &comanda)
{
    return QueryUtility::GravarConfig(TagConfig::nomesAtendimento,
                                      QStringLiteral("%1:%2:%3").arg(ui->lineEdit_telefone->text(),
                                                                     ui->lineEdit_balcao->text(),
                                                                     ui->lineEdit_Mesas->text()))
           && QueryUtility::GravarConfig(TagConfig::configComanda, comanda)
           && QueryUtility::GravarConfig(TagConfig::cashbackAtivo,
                                         ui->checkBox_cashbackAtivo->isChecked()
                                             ? QStringLiteral("1")
                                             : QStringLiteral("0"))
           && QueryUtility::GravarConfig(TagConfig::cashbackDias,
                                         QString::number(ui->spinBox_cashBackDias->value(), 10))
           && QueryUtility::GravarConfig(TagConfig::cashbackPercentual,
                                         QString::number(ui->spinBox_cashBackPerc->value(), 10));
}

// An empty text means that the failing step left no error of its own, as with the tags and the
// table names; the box then shows the general message about a failed write.
void Estabelecimento::mostrarFalhaSalvar(const QString &erro)
{
    QMessageBox::critical(this, QStringLiteral("error::"),
                          erro.isEmpty() ? Conexao::mensagemFalhaGravacao() : erro);
}
