// Tab "Distância" of the delivery-area screen: price per km, minimum fee,
// distance bands and condominium extras per neighbourhood; the figures per
// neighbourhood of tab "Configuração".

#include "delivery/entrega.h"
#include "ui_entrega.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/xmljson.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_config.h"
#include "data/queryutility_enderecos.h"
#include "data/queryutility_ruas.h"
#include "delivery/registro.h"
#include "online/entregaonline.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Compared with the index that currentChanged delivers, so it has to follow the position of the
// tab in the form.
const int kAbaConfiguracao = 6;

// The message is the same for every failed write; the title tells the user which setting or list
// was concerned.
void erroGravacao(QWidget *pai, const QString &titulo)
{
    QMessageBox::critical(pai, titulo, Conexao::mensagemFalhaGravacao());
}

} // namespace

// ---------------------------------------------------------------------------
// Price per km and minimum fee

// Settings of money go with a decimal point and two decimals, as the
// customer picker reads them.
bool Entrega::gravarValorConfig(int tag, double valor, const QString &titulo)
{
    // The result tells the caller whether to take over the new value. On false the user has
    // already seen the error, so callers just return.
    if (QueryUtility::GravarConfig(tag, dinheiro(valor)))
        return true;
    qCWarning(lcEntrega) << "config" << tag << "não gravada";
    erroGravacao(this, titulo);
    return false;
}

void Entrega::on_pushButton_precokm_clicked()
{
    // The new price stays in a local until it is stored. If the write fails, valorKm and the
    // button go on showing the price that is still in the settings.
    const double novo = lerValor(valorKm);
    if (!gravarValorConfig(TagConfig::precoKm, novo, QStringLiteral("Preço por km")))
        return;
    valorKm = novo;
    ui->pushButton_precokm->setText(QStringLiteral("R$%1/Km").arg(dinheiro(valorKm)));
}

void Entrega::on_pushButton_kmminimo_clicked()
{
    // Same order as for the price per km: store first, then change the member and the button.
    const double novo = lerValor(valorMinimo);
    if (!gravarValorConfig(TagConfig::kmMinimo, novo, QStringLiteral("Taxa Mínima")))
        return;
    valorMinimo = novo;
    ui->pushButton_kmminimo->setText(QStringLiteral("R$%1 (min)").arg(dinheiro(valorMinimo)));
}

// ---------------------------------------------------------------------------
// Distance bands

void Entrega::on_pushButton_km_clicked()
{
    // alterarValor writes straight into the member, so the old value is kept for putting back.
    // Nothing reaches the database here; the band is stored by on_pushButton_faixakm_clicked.
    const double anterior = kmFaixa;
    if (!alterarValor(&kmFaixa, this))
        return;
    // Written as a negated comparison so that NaN is refused along with zero and negatives. If 3.5
    // was there and 0 is typed, 3.5 returns and the button shows "3.5 km" again.
    if (!(kmFaixa > 0)) {
        kmFaixa = anterior;
        QMessageBox::critical(this, QStringLiteral("Valor km"), QStringLiteral("Valor inválido!!!"));
    }
    ui->pushButton_km->setText(QStringLiteral("%1 km").arg(double(kmFaixa), 0, 'f', 1));
}

void Entrega::on_pushButton_precokm_2_clicked()
{
    const double anterior = precoFaixa;
    if (!alterarValor(&precoFaixa, this))
        return;
    if (!(precoFaixa > 0)) {
        precoFaixa = anterior;
        QMessageBox::critical(this, QStringLiteral("Valor preço"), QStringLiteral("Valor inválido!!!"));
    }
    ui->pushButton_precokm_2->setText(QStringLiteral("R$%1").arg(dinheiro(precoFaixa)));
}

// Loads the clicked band into the editor. The members change only after the row has been read, so
// a failed read leaves the editor as it was.
void Entrega::on_tableView_faixakm_clicked(const QModelIndex &indice)
{
    if (!indice.isValid() || indice.row() >= modelFaixaKm->rowCount())
        return;
    const int id = modelFaixaKm->index(indice.row(), 0).data().toInt();
    // The list shows the price formatted ("1,250.00"): the row gives the number.
    QSqlQuery query;
    query.prepare(QStringLiteral("select km, preco from faixakm where idFaixakm=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec() || !query.next()) {
        qCDebug(lcEntrega) << "faixakm" << id << query.lastError().text();
        return;
    }
    // A number other than 0 here makes the next save update this band instead of inserting a new
    // one.
    idFaixa = id;
    kmFaixa = query.value(0).toDouble();
    precoFaixa = query.value(1).toDouble();
    ui->pushButton_precokm_2->setText(QStringLiteral("R$%1").arg(dinheiro(precoFaixa)));
    ui->pushButton_km->setText(QStringLiteral("%1 km").arg(double(kmFaixa), 0, 'f', 1));
    ui->pushButton_faixakm->setText(QStringLiteral("Ok"));
}

void Entrega::on_pushButton_faixakm_clicked()
{
    if (!(kmFaixa > 0)) {
        QMessageBox::critical(this, QStringLiteral("km"), QStringLiteral("Valor km vazio"));
        return;
    }
    QSqlQuery query;
    // idFaixa decides the statement: 0 inserts a band, anything else updates that row. The :km and
    // :preco bindings below are common to both.
    if (idFaixa != 0) {
        query.prepare(QStringLiteral("update faixakm set km=:km, preco=:preco where idFaixakm=:id"));
        query.bindValue(QStringLiteral(":id"), idFaixa);
    } else {
        query.prepare(QStringLiteral("insert into faixakm (km,preco) values (:km,:preco)"));
    }
    query.bindValue(QStringLiteral(":km"), kmFaixa);
    query.bindValue(QStringLiteral(":preco"), dinheiro(precoFaixa));
    if (!query.exec()) {
        // The editor keeps the band, to be saved again.
        qCWarning(lcEntrega) << "faixakm" << idFaixa << query.lastError().text();
        erroGravacao(this, QStringLiteral("Faixa de km"));
        return;
    }
    QueryUtility::LerFaixaKm(modelFaixaKm);
    // Clearing the editor also sets idFaixa back to 0, so the next save does not overwrite the
    // band just stored.
    on_pushButton_limpar_2_clicked();
}

void Entrega::on_pushButton_apagafaixakm_clicked()
{
    if (!confirmar(QStringLiteral("Apagar"), QStringLiteral("Confirma apagar faixa de km?")))
        return;
    // The delete has to come before the editor is cleared, because clearing resets the idFaixa it
    // uses. The list is reloaded even after a failure, so it shows what is really stored.
    const bool ok = QueryUtility::DeleteIdTable(idFaixa, QStringLiteral("faixakm"), QStringLiteral("idFaixakm"));
    on_pushButton_limpar_2_clicked();
    QueryUtility::LerFaixaKm(modelFaixaKm);
    if (!ok)
        erroGravacao(this, QStringLiteral("Faixa de km"));
}

// Returns the editor to a new band. With kmFaixa at 0, on_pushButton_faixakm_clicked refuses to
// save until a distance has been entered.
void Entrega::on_pushButton_limpar_2_clicked()
{
    idFaixa = 0;
    precoFaixa = 0;
    kmFaixa = 0;
    ui->pushButton_km->setText(QStringLiteral("km"));
    ui->pushButton_precokm_2->setText(QStringLiteral("R$"));
    ui->pushButton_faixakm->setText(QStringLiteral("Nova"));
}

// ---------------------------------------------------------------------------
// Condominium extras per neighbourhood

void Entrega::on_comboBox_ruas_estados_2_activated(const QString &)
{
    lerCidadesEstado(ui->comboBox_ruas_estados_2->currentData().toString());
    ui->comboBox_ruas_cidade_2->setModel(modelCidades);
}

void Entrega::on_comboBox_ruas_cidade_2_activated(int indice)
{
    // Column 2 of the city list gives the city number. An index outside the list keeps the city
    // chosen before, and its neighbourhoods are loaded again.
    if (indice >= 0 && indice < modelCidades->rowCount())
        idCidade = modelCidades->index(indice, 2).data().toInt();
    // The neighbourhoods of the register in use, as the extras list names them.
    if (usarRegistroNovo())
        QueryUtility::LerBairrosV2(QString(), idCidade, modelBairrosExtra, 1000);
    else
        QueryUtility::LerBairros(QString(), idCidade, modelBairrosExtra, 1000);
    ui->tableView_bairros_2->setModel(modelBairrosExtra);
    // Column 1 is the neighbourhood number, hidden from the user but still read from the model on
    // a double click. It is hidden after setModel, since the view needs to have the column first.
    ui->tableView_bairros_2->hideColumn(1);
}

void Entrega::on_tableView_bairros_2_doubleClicked(const QModelIndex &indice)
{
    if (!indice.isValid() || indice.row() >= modelBairrosExtra->rowCount())
        return;
    const int bairro = modelBairrosExtra->index(indice.row(), 1).data().toInt();
    // At most one extra per neighbourhood, whatever the list shows.
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into extracondo (bai_nu_sequencial, extra) select :bai_nu, 0.00 from dual"
                                 " where not exists (select 1 from extracondo where bai_nu_sequencial=:bai_nu2)"));
    query.bindValue(QStringLiteral(":bai_nu"), bairro);
    query.bindValue(QStringLiteral(":bai_nu2"), bairro);
    if (!query.exec()) {
        qCWarning(lcEntrega) << "extracondo" << bairro << query.lastError().text();
        erroGravacao(this, QStringLiteral("Extras"));
        return;
    }
    // No row is affected when the neighbourhood already had an extra, and the list then needs no
    // reload. The first double click on one inserts 0.00, and a second changes nothing.
    if (query.numRowsAffected() > 0)
        lerExtraCondo(modelExtraCondo);
}

void Entrega::on_tableView_extrabairros_doubleClicked(const QModelIndex &indice)
{
    if (!indice.isValid() || indice.row() >= modelExtraCondo->rowCount())
        return;
    const int bairro = modelExtraCondo->index(indice.row(), 0).data().toInt();
    // The list shows the amount formatted: the row gives the number.
    QSqlQuery query;
    query.prepare(QStringLiteral("select extra from extracondo where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bairro);
    if (!query.exec() || !query.next()) {
        qCDebug(lcEntrega) << "extracondo" << bairro << query.lastError().text();
        return;
    }
    // The amount is edited in a local copy, so cancelling leaves both list and table alone.
    // Copying it out also matters because the same query object is prepared again below, which
    // discards the row it was on.
    double valor = query.value(0).toDouble();
    if (!alterarValor(&valor, this))
        return;
    query.prepare(QStringLiteral("update extracondo set extra=:valor where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":valor"), dinheiro(valor));
    query.bindValue(QStringLiteral(":bai_nu"), bairro);
    const bool ok = query.exec();
    qCDebug(lcEntrega) << "gravaExtra" << bairro << query.lastError().text();
    if (!ok)
        erroGravacao(this, QStringLiteral("Extras"));
    // Reloaded after a failure too, so the list goes back to the stored amount.
    lerExtraCondo(modelExtraCondo);
}

void Entrega::on_pushButton_delbairro_clicked()
{
    if (modelExtraCondo->rowCount() == 0)
        return;
    if (!confirmar(QStringLiteral("Apagar Seleção"), QStringLiteral("Confirma apagar seleção?")))
        return;
    // A row with several cells selected is one neighbourhood.
    QSet<int> bairros;
    for (const QModelIndex &i : ui->tableView_extrabairros->selectionModel()->selectedIndexes())
        bairros.insert(modelExtraCondo->index(i.row(), 0).data().toInt());

    // The deletions form one transaction: either all the selected neighbourhoods lose their extra
    // or none does. This requires DeleteIdTable to work on the default connection.
    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    for (int bairro : qAsConst(bairros)) {
        if (!ok)
            break;
        ok = QueryUtility::DeleteIdTable(bairro, QStringLiteral("extracondo"), QStringLiteral("bai_nu_sequencial"));
    }
    // The commit is attempted only if the transaction opened and every delete succeeded; ok
    // carries the first failure down to this point.
    ok = ok && db.commit();
    if (!ok) {
        qCWarning(lcEntrega) << "extracondo não apagados" << bairros.size() << db.lastError().text();
        db.rollback();
        erroGravacao(this, QStringLiteral("Apagar Seleção"));
    }
    lerExtraCondo(modelExtraCondo);
}

// ---------------------------------------------------------------------------
// Figures per neighbourhood (tab "Configuração")

void Entrega::on_tabWidget_currentChanged(int indice)
{
    // The averages are read anew each time the tab is shown, so price changes made on other tabs
    // appear.
    if (indice == kAbaConfiguracao)
        mostrarMediasBairros();
}

void Entrega::mostrarMediasBairros()
{
    lerMediasBairros(modelMediaBairros);
    // The proxy sorts for the view without another query, and this setting makes it sort again
    // when the source model changes.
    proxyMediaBairros->setDynamicSortFilter(true);
    proxyMediaBairros->setSourceModel(modelMediaBairros);
    ui->tableView_kmruas->setModel(proxyMediaBairros);
    ui->tableView_kmruas->setSortingEnabled(true);
}

// ---------------------------------------------------------------------------
// Distance refresh of the served streets ("Calcular Distâncias")

namespace {

// A copy of what one street needs for the measurement, so that a reload of modelRuasAtivas cannot
// shift rows under the loop. A negative km means not measured yet.
struct RuaMedida {
    int numero;
    double km;
    QString destino;
};

} // namespace

// Asks the online service, street by street, the distance from the store to
// every listed active street whose distance is unknown (negative). Works on
// the list as it was at the click: the search timer could reload it meanwhile.
void Entrega::on_pushButton_googlemaps_clicked()
{
    // A click during a run is ignored. The flag is set only after the early returns below, so none
    // of them can leave it on.
    if (calculando)
        return;
    auto loja = [this](int coluna) { return modelLoja->index(0, coluna).data().toString(); };
    const QString chave = loja(11);
    if (chave.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Endereço não Atendido"), QStringLiteral("API Google Maps vazia"));
        return;
    }
    const QString origem = QStringLiteral("%1 %2 %3 %4 %5").arg(loja(1), loja(2), loja(3), loja(4), loja(5));
    ui->label_origem->setText(origem);
    if (porBairro())
        return;

    QList<RuaMedida> ruas;
    for (int r = 0; r < modelRuasAtivas->rowCount(); ++r) {
        auto c = [this, r](int coluna) { return modelRuasAtivas->index(r, coluna).data(); };
        // The positions match the selects of leentregaruas: 6 is the street number and 4 the valor
        // column, used here as the distance. The destination is built from type, name,
        // neighbourhood, city and state, in that order.
        ruas.append({c(6).toInt(), c(4).toDouble(),
                     QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(c(9).toString(), c(10).toString(), c(2).toString(), c(3).toString(), c(8).toString())});
    }

    // Nothing else runs meanwhile: the controls are off, the search timer
    // waits and the window stays open until the last street.
    calculando = true;
    ui->tabWidget->setEnabled(false);
    int medidas = 0;
    {
        // Lives until the closing brace of this block, so the wait ends before the lists are
        // reloaded further down.
        Espera espera(esperas);
        for (int i = 0; i < ruas.size(); ++i) {
            const RuaMedida &rua = ruas.at(i);
            if (rua.km < 0) {
                const double d = lerDistancia(getDistance(chave, origem, rua.destino));
                // Zero or less counts as no answer. The street then keeps its negative value and
                // is tried again on the next run.
                if (d > 0) {
                    ui->label_km->setText(QStringLiteral("%1 km").arg(double(d), 0, 'f', 2));
                    if (QueryUtility::UpdateEntregaRuasValor(rua.numero, d))
                        ++medidas;
                }
            }
            ui->label_contador->setText(QStringLiteral("%1 de %2").arg(i).arg(ruas.size()));
            ui->label_kmrua->setText(rua.destino);
            // repaint draws at once, whereas update would only queue the drawing until control
            // returned to the event loop, leaving the progress unseen during the run.
            for (QLabel *l : {ui->label_km, ui->label_contador, ui->label_kmrua})
                l->repaint();
        }
    }
    qCDebug(lcEntrega) << "distâncias" << ruas.size() << "medidas" << medidas;
    ui->label_contador->setText(QStringLiteral("Atualização completa!"));
    ui->label_km->clear();
    ui->label_origem->clear();
    ui->label_kmrua->clear();

    // The lists are read again to show the new distances. Only then are the tabs enabled and
    // calculando cleared, so the window cannot be closed halfway through the refresh.
    lerRuasAtendidas(textoProcuraRua);
    mostraRuasCidade();
    mostrarMediasBairros();
    ui->tabWidget->setEnabled(true);
    calculando = false;
}

// The Esc key reaches a QDialog through reject without a close event, so the running calculation
// has to be guarded here as well as in closeEvent.
void Entrega::reject()
{
    if (!calculando)
        QDialog::reject();
}

void Entrega::closeEvent(QCloseEvent *evento)
{
    if (calculando) {
        // Ignoring the event tells Qt to keep the window open. The slot is still running and goes
        // on using the widgets and models of this object.
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}
