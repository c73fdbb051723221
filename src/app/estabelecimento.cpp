/*
 * Shows the store's row and lets the user edit it, look up its address and switch its option bits.
 * The constructor reads the row into modelLoja, mostrarLoja copies it to the widgets, and
 * mostrarOpcoes then fills the options that live outside the row. Choosing a state loads its
 * cities, choosing a city searches its streets, and activating a street copies it into the address
 * fields. Clicks on the bit options change configLoja in memory, while the receipt settings go
 * straight to the globals gImprimeCupom and gNumVias.
 */
#include "app/estabelecimento.h"
#include "app/registro.h"
#include "ui_estabelecimento.h"

#include "app/login.h"
#include "core/globais.h"
#include "core/segredo.h"
#include "core/sistema.h"
#include "core/texto.h"
#include "data/configsistema.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_ruas.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDebug>
#include <QKeyEvent>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Columns of QueryUtility::LerRestaurante.
enum ColunaLoja {
    // These are model column numbers counted from 0, so their order must follow the select list:
    // colNome is 0, colConfig 13 and colLigaCouvert 23. A column added in the middle of the query
    // shifts all those after it.
    colNome, colEndereco, colNumero, colBairro, colCidade, colEstado, colCep, colFone,
    colInscrEst, colCnpj, colSite, colFacebook, colIdLoja, colConfig, colHoraAbertura,
    colInscrMunicipal, colQteMesas, colImprimeCupom, colNumVias, colTaxaExtraCondo,
    colTaxaServico, colCoord, colValCouvert, colLigaCouvert
};

} // namespace

Estabelecimento::Estabelecimento(Login *login, QWidget *parent)
    : QDialog(parent), ui(new Ui::Estabelecimento), login(login)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window);

    // Tokens show only while they are being typed.
    ui->lineEdit_site->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    ui->lineEdit_facebook->setEchoMode(QLineEdit::PasswordEchoOnEdit);

    modelLoja = new QSqlQueryModel(this);
    modelEstados = new QSqlQueryModel(this);
    lerLoja();
    mostrarLoja();

    // This copy, not the option's radio buttons, decides which address tables are used for states,
    // cities and streets. It must be read before the states are loaded, because the three lookups
    // have to agree on one set of tables.
    bdCep = lerConfigTexto(TagConfig::bancoCep);
    if (usarCepNovo(bdCep))
        QueryUtility::LerEstadosV2(modelEstados);
    else
        QueryUtility::LerEstados(modelEstados);
    ui->comboBox_estados->setModel(modelEstados);
    ui->comboBox_estados->setModelColumn(0);

    modelCidades = new QSqlQueryModel(this);
    modelRuas = new QSqlQueryModel(this);
    // Both queries are bound to the connection given by banco(), and this dialog owns them.
    queryLoja = new QSqlQuery(banco());
    queryRuas = new QSqlQuery(banco());
    ui->lineEdit_horarioAbertura->setText(
        modelLoja->rowCount() > 0 ? modelLoja->index(0, colHoraAbertura).data().toString()
                                  : QString());
    ui->tableView->horizontalHeader()->setStretchLastSection(true);

    // Comes after mostrarLoja because the suggested comanda base is worked out from the number of
    // tables already shown in spinBox_mesas.
    mostrarOpcoes();
}

Estabelecimento::~Estabelecimento()
{
    // QSqlQuery is not a QObject, so the queries have no parent to delete them, unlike the models,
    // which are children of the dialog.
    delete queryLoja;
    delete queryRuas;
    delete ui;
}

QSqlDatabase Estabelecimento::banco() const
{
    return login ? login->db : QSqlDatabase::database();
}

void Estabelecimento::lerLoja()
{
    QueryUtility::LerRestaurante(login, modelLoja);
}

void Estabelecimento::mostrarLoja()
{
    // No row means the store was not registered yet: defaults go to the widgets and the globals,
    // and the method ends before any cell is read.
    if (modelLoja->rowCount() < 1) {
        // A new store: the kitchen ticket shows each item's size (a pizza's
        // size is what the kitchen needs); one copy of the receipt.
        configLoja = LojaConfig::tamanhoCozinha;
        ui->checkBox_imprimirtamanho->setChecked(true);
        gNumVias = 1;
        gImprimeCupom = false;
        ui->radioButton_entregavalor->setChecked(true);
        ui->radioButton_mult_maior->setChecked(true);
        ui->radioButton_rua->setChecked(true);
        ui->label_bairro->clear();
        ui->label_cidade->clear();
        ui->label_estado->clear();
        ui->label_cep->clear();
        ui->lineEdit_couvert->setText(QStringLiteral("0.00"));
        ui->spinBox_viasrecibo->setRange(1, 5);
        ui->spinBox_viasrecibo->setValue(gNumVias);
        return;
    }
    // Reads row 0, the one store row this screen works with; a null cell becomes empty text or 0
    // in the conversions below.
    auto celula = [this](int coluna) { return modelLoja->index(0, coluna).data(); };

    // Loaded before the radio buttons and boxes, which are set from its bits. The click slots
    // later change this same value, so bits without a widget here are carried along unchanged.
    configLoja = celula(colConfig).toInt();
    ui->lineEdit_taxaservico->setText(numeroTexto(celula(colTaxaServico).toDouble(), 2));
    if (configLoja & LojaConfig::entregaPercentual)
        ui->radioButton_entregaperc->setChecked(true);
    else
        ui->radioButton_entregavalor->setChecked(true);
    if (configLoja & LojaConfig::saborMedia)
        ui->radioButton_mult_media->setChecked(true);
    else
        ui->radioButton_mult_maior->setChecked(true);
    if (configLoja & LojaConfig::entregaPorBairro)
        ui->radioButton_bairro->setChecked(true);
    else
        ui->radioButton_rua->setChecked(true);

    ui->lineEdit_nomeloja->setText(celula(colNome).toString());
    ui->lineEdit_nomerua->setText(celula(colEndereco).toString());
    ui->lineEdit_numero->setText(celula(colNumero).toString());
    ui->label_bairro->setText(celula(colBairro).toString());
    ui->label_cidade->setText(celula(colCidade).toString());
    ui->label_estado->setText(celula(colEstado).toString());
    ui->label_cep->setText(celula(colCep).toString());
    ui->textEdit_fone->setPlainText(celula(colFone).toString());
    ui->lineEdit_inscrest->setText(celula(colInscrEst).toString());
    ui->lineEdit_cnpj->setText(celula(colCnpj).toString());
    ui->lineEdit_site->setText(Segredo::revelar(celula(colSite).toString()));
    ui->lineEdit_facebook->setText(celula(colFacebook).toString());
    ui->lineEdit_inscrmunic->setText(celula(colInscrMunicipal).toString());
    ui->spinBox_mesas->setValue(celula(colQteMesas).toInt());
    ui->lineEdit_taxaextracondo->setText(celula(colTaxaExtraCondo).toString());
    ui->lineEdit_coord->setText(celula(colCoord).toString());
    // No value yet reads as no charge, a value the save accepts.
    const QString couvert = celula(colValCouvert).toString().trimmed();
    ui->lineEdit_couvert->setText(couvert.isEmpty() ? QStringLiteral("0.00") : couvert);
    ui->checkBox_couvert->setChecked(celula(colLigaCouvert).toInt() != 0);

    gImprimeCupom = celula(colImprimeCupom).toInt() != 0;
    ui->checkBox_imprimircupomfiscal->setChecked(gImprimeCupom);
    // setChecked does not emit clicked, so the slots that flip these bits stay idle here; if they
    // ran, the bits just loaded would be inverted.
    ui->checkBox_expand->setChecked(configLoja & LojaConfig::itensExpandidos);
    ui->checkBox_obsTam->setChecked(configLoja & LojaConfig::obsTamanhoTicket);
    ui->checkBox_notifOnline->setChecked(configLoja & LojaConfig::semAvisoOnline);
    ui->checkBox_imprimirtamanho->setChecked(configLoja & LojaConfig::tamanhoCozinha);

    // The range goes first because setValue clamps to the range in force: a stored 0 shows as 1
    // and a stored 9 as 5.
    ui->spinBox_viasrecibo->setRange(1, 5);
    ui->spinBox_viasrecibo->setValue(celula(colNumVias).toInt());
    // What the box shows is what a save writes (a stored 0 would print nothing).
    gNumVias = ui->spinBox_viasrecibo->value();
}

void Estabelecimento::mostrarComandaVenda()
{
    const QString comanda = lerConfigTexto(TagConfig::configComanda);
    if (!comanda.isEmpty()) {
        // The tag holds the first number and the quantity: "200:50" gives base 200 and quantity
        // 50. With "200" alone, gComandaQtde keeps the value it had.
        const QStringList partes = comanda.split(QLatin1Char(':'));
        gComandaBase = partes.value(0).toInt();
        if (partes.size() > 1)
            gComandaQtde = partes.value(1).toInt();
    }
    // A store that never set its comandas gets numbers above its tables, so
    // the first save passes its own check.
    int base = gComandaBase;
    // Applies when the tag is empty and the base does not clear the tables. With base 10, 20
    // tables suggest 100 and 150 tables suggest 151. The suggestion goes to the field, while
    // gComandaBase stays as it was.
    if (comanda.isEmpty() && base <= ui->spinBox_mesas->value())
        base = qMax(100, ui->spinBox_mesas->value() + 1);
    ui->lineEdit_comanda->setText(QString::number(base));
    ui->spinBox_comanda->setValue(gComandaQtde);

    const QString nomes = lerConfigTexto(TagConfig::nomesAtendimento);
    if (nomes.isEmpty()) {
        ui->lineEdit_telefone->setText(QStringLiteral("Telefone"));
        ui->lineEdit_balcao->setText(QStringLiteral("Balcão"));
        ui->lineEdit_Mesas->setText(QStringLiteral("Mesas"));
        return;
    }
    // The three names are found by position, so a colon inside a name would shift the ones after
    // it. A missing part leaves its field empty rather than bringing back the default name.
    const QStringList partes = nomes.split(QLatin1Char(':'));
    ui->lineEdit_telefone->setText(partes.value(0));
    ui->lineEdit_balcao->setText(partes.value(1));
    ui->lineEdit_Mesas->setText(partes.value(2));
}

void Estabelecimento::mostrarCashback()
{
    // Any value other than 0 counts as active.
    ui->checkBox_cashbackAtivo->setChecked(lerConfigInt(TagConfig::cashbackAtivo) != 0);
    ui->spinBox_cashBackDias->setValue(lerConfigInt(TagConfig::cashbackDias));
    ui->spinBox_cashBackPerc->setValue(lerConfigInt(TagConfig::cashbackPercentual));
}

// Address lookup ------------------------------------------------------------

void Estabelecimento::on_comboBox_estados_activated(const QString &arg1)
{
    nomeEstado = arg1;
    const int linha = ui->comboBox_estados->currentIndex();
    // Column 1 of the states model holds the abbreviation, which is the key for the city query and
    // later the text of label_estado.
    siglaUf = modelEstados->index(linha, 1).data().toString();
    if (usarCepNovo(bdCep))
        QueryUtility::LerCidadesV2(siglaUf, modelCidades);
    else
        QueryUtility::LerCidades(siglaUf, modelCidades);
    ui->comboBox_cidades->clear();
    for (int i = 0; i < modelCidades->rowCount(); ++i) {
        // The city id from column 2 travels as the item's data, where
        // on_comboBox_cidades_activated picks it up for the street search.
        ui->comboBox_cidades->addItem(modelCidades->index(i, 0).data().toString(),
                                      modelCidades->index(i, 2).data().toInt());
        qCDebug(lcApp) << i;
    }
}

void Estabelecimento::on_comboBox_cidades_activated(const QString &arg1)
{
    // Picking a city searches at once with whatever is already typed, so an empty search box lists
    // the city's streets without a name filter.
    textoProcura = ui->lineEdit_procurarua->text();
    nomeCidade = arg1;
    idCidade = ui->comboBox_cidades->currentData().toInt();
    procurarRuas(textoProcura);
}

void Estabelecimento::on_pushButton_procurar_clicked()
{
    // Searches in the city last chosen; idCidade is 0 until one has been picked.
    procurarRuas(ui->lineEdit_procurarua->text());
}

void Estabelecimento::procurarRuas(const QString &procura)
{
    BuscarRuas(idCidade, procura);
    // The titles are set after the query because setHeaderData refuses a column the model does not
    // have. They are set on each search, so they also follow a model that was cleared by a failed
    // one.
    modelRuas->setHeaderData(0, Qt::Horizontal, QStringLiteral("Rua"));
    modelRuas->setHeaderData(1, Qt::Horizontal, QStringLiteral("Bairro"));
    modelRuas->setHeaderData(2, Qt::Horizontal, QStringLiteral("CEP"));
    ui->tableView->setModel(modelRuas);
}

void Estabelecimento::BuscarRuas(int idCidade, const QString &procura)
{
    // Both selects must return street, district and CEP as columns 0, 1 and 2, since the titles
    // and on_tableView_activated go by position. The first one filters by street name and stops at
    // 50 rows; the second also matches the district and has no limit.
    if (usarCepNovo(bdCep)) {
        queryRuas->prepare(QStringLiteral(
            "select concat(tipo_logradouro,' ',logradouro) as log_nome, bairro,"
            " cepbr_endereco.cep, cidade as Cidade from cepbr_endereco"
            " inner join cepbr_bairro on cepbr_endereco.id_bairro=cepbr_bairro.id_bairro"
            " inner join cepbr_cidade on cepbr_endereco.id_cidade=cepbr_cidade.id_cidade"
            " where logradouro like :filtrar and cepbr_endereco.id_cidade=:loc_nu"
            " order by log_nome limit 50"));
    } else {
        queryRuas->prepare(QStringLiteral(
            "select log_logradouro.log_nome, log_bairro.bai_no, log_logradouro.cep"
            " from log_logradouro inner join log_bairro"
            " on log_logradouro.bai_nu_sequencial_ini = log_bairro.bai_nu_sequencial"
            " where log_logradouro.loc_nu_sequencial = :loc_nu"
            " and (log_logradouro.log_nome like :filtrar or log_bairro.bai_no like :filtrar2)"));
        // This placeholder exists only in the second select, so it is bound inside the branch; the
        // other two are common to both.
        queryRuas->bindValue(QStringLiteral(":filtrar2"),
                             QString(QLatin1Char('%') + procura + QLatin1Char('%')));
    }
    // The wildcards on both sides find the text anywhere in the name: "flores" becomes "%flores%".
    // Empty text becomes "%%", which matches any name.
    queryRuas->bindValue(QStringLiteral(":filtrar"),
                         QString(QLatin1Char('%') + procura + QLatin1Char('%')));
    queryRuas->bindValue(QStringLiteral(":loc_nu"), idCidade);
    // The model takes over an executed query. On failure it is emptied, so that streets of an
    // earlier search cannot be picked as if they belonged to this one.
    if (queryRuas->exec())
        modelRuas->setQuery(*queryRuas);
    else
        modelRuas->clear();
    qCDebug(lcApp) << queryRuas->lastError().text() << idCidade;
}

void Estabelecimento::on_tableView_activated(const QModelIndex &index)
{
    const QAbstractItemModel *model = index.model();
    if (!model)
        return;
    // Any cell of the row will do, as the columns are read by number. City and state come from the
    // last choices in the combos, not from the row, and the street number is left for the user to
    // type.
    const int linha = index.row();
    ui->lineEdit_nomerua->setText(model->index(linha, 0).data().toString());
    ui->label_cep->setText(model->index(linha, 2).data().toString());
    ui->label_bairro->setText(model->index(linha, 1).data().toString());
    ui->label_cidade->setText(nomeCidade);
    ui->label_estado->setText(siglaUf);
    qCDebug(lcApp) << "tableView_activated" << index.data().toString() << index.row() << index.column();
}

void Estabelecimento::on_pushButton_cancelar_clicked()
{
    // Closes without writing the `loja` row; options already written to `config` remain written.
    close();
}

// LojaConfig bits, written by "Salvar" ---------------------------------------

void Estabelecimento::mudarBit(int bit, bool ligar)
{
    // Setting or clearing gives the same result however often it is repeated, which matters
    // because clicking a radio button that is already checked emits clicked again. With configLoja
    // 3 and bit 4, turning it on gives 7 and turning it off gives 3 again.
    if (ligar)
        configLoja |= bit;
    else
        configLoja &= ~bit;
    qCDebug(lcApp) << "configLoja" << configLoja;
}

void Estabelecimento::on_radioButton_entregavalor_clicked()
{
    // Each radio pair shares one bit: here an amount is the bit off and a percentage the bit on,
    // the same reading mostrarLoja uses.
    mudarBit(LojaConfig::entregaPercentual, false);
}

void Estabelecimento::on_radioButton_entregaperc_clicked()
{
    mudarBit(LojaConfig::entregaPercentual, true);
}

void Estabelecimento::on_radioButton_mult_maior_clicked()
{
    mudarBit(LojaConfig::saborMedia, false);
}

void Estabelecimento::on_radioButton_mult_media_clicked()
{
    mudarBit(LojaConfig::saborMedia, true);
}

void Estabelecimento::on_radioButton_rua_clicked()
{
    mudarBit(LojaConfig::entregaPorBairro, false);
}

void Estabelecimento::on_radioButton_bairro_clicked()
{
    mudarBit(LojaConfig::entregaPorBairro, true);
}

void Estabelecimento::on_checkBox_obsTam_clicked()
{
    // A flip follows the box only while both start out equal, which mostrarLoja sets up; each
    // click then changes box and bit together. Calling this slot from code without changing the
    // box would put them out of step.
    configLoja ^= LojaConfig::obsTamanhoTicket;
}

void Estabelecimento::on_checkBox_expand_clicked()
{
    configLoja ^= LojaConfig::itensExpandidos;
}

void Estabelecimento::on_checkBox_notifOnline_clicked()
{
    configLoja ^= LojaConfig::semAvisoOnline;
}

void Estabelecimento::on_checkBox_imprimirtamanho_clicked()
{
    configLoja ^= LojaConfig::tamanhoCozinha;
}

void Estabelecimento::on_checkBox_imprimircupomfiscal_clicked()
{
    // Flips the global itself, so the new choice counts from the click on and is not held back
    // until the save.
    gImprimeCupom = !gImprimeCupom;
}

void Estabelecimento::on_spinBox_viasrecibo_editingFinished()
{
    // Runs when the edit ends, by Enter or by leaving the field, so half-typed numbers do not
    // reach the global.
    gNumVias = ui->spinBox_viasrecibo->value();
}

void Estabelecimento::keyPressEvent(QKeyEvent *evento)
{
    QWidget *foco = focusWidget();
    // QDialog closes on Escape, so the key is consumed while a combo or list has the focus. With
    // no focused widget both casts give null and the key takes the normal path.
    if (evento->key() == Qt::Key_Escape
        && (qobject_cast<QComboBox *>(foco) || qobject_cast<QAbstractItemView *>(foco))) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}
