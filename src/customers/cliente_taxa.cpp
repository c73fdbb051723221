/*
 * Works out the delivery fee, either straight from a neighbourhood's row or from a distance that
 * is stored, typed or asked of the map service. Distances go through regraDistancia, and -1 means
 * unknown all the way from the lookup to taxaEntrega. Every map request runs between
 * inicioConsulta and fimConsulta, which lock the form meanwhile. Results stay in the shared
 * taxaEntrega, kmDigitado and valorRua, while the condominium extra is kept apart in
 * taxaExtraCondo.
 */
#include "customers/cliente.h"
#include "ui_cliente.h"

#include "core/globais.h"
#include "core/servicosweb.h"
#include "core/xmljson.h"
#include "customers/registro.h"
#include "customers/taxaentrega.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_enderecos.h"
#include "online/entregaonline.h"
#include "widgets/lerstring.h"
#include "widgets/password.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QUrl>

// An empty key, which is also what a missing store row gives, turns off the distance features:
// callers test it before editing a km or pricing a saved address.
QString Cliente::chaveDistancia() const
{
    return modelLoja->index(0, 11).data().toString();
}

// Turns a distance into a fee from the store's price per km, minimum km, rounding and the price
// band for that km. A negative distance returns -1 first, so an unknown one is never priced.
double Cliente::regraDistancia(double km) const
{
    if (km < 0)
        return -1;
    PrecoKm preco;
    preco.precoKm = precoKm;
    preco.kmMinimo = kmMinimo;
    preco.arredondamento = arredondamento;
    return taxaPorDistancia(km, preco, QueryUtility::LerPrecoFaixaKm(km));
}

// Returns -1 when the neighbourhood has no row or the query fails, which keeps "no fee known"
// apart from a fee of 0.
double Cliente::procuraBairro(int bai_nu, const QString &)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select valor from entrega where bai_nu_sequencial=:bainu "));
    query.bindValue(QStringLiteral(":bainu"), bai_nu);
    const bool ok = query.exec();
    qCDebug(lcClientes) << "procuraBairro" << (ok ? QString() : query.lastError().text()) << bai_nu;
    if (ok && query.next())
        return query.value(0).toDouble();
    return -1;
}

// Adds the neighbourhood's extra if it has one: fee 5 and extra 2 give 7, no row gives 5. Callers
// first make sure that the fee is not negative, because -1 plus 2 would pass for a real fee of 1.
double Cliente::somaExtraCondo(int bai_nu, double taxa) const
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select extra from extracondo where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    if (query.exec() && query.next())
        return taxa + query.value(0).toDouble();
    return taxa;
}

void Cliente::taxaRuaUnica()
{
    // Several streets or none: the address's fee stays (its condominium
    // extra is kept apart and counted once).
    if (modelRuas->rowCount() != 1)
        return;
    if (gLojaConfig & LojaConfig::entregaPorBairro) {
        // With fees per neighbourhood column 4 already is the fee, so no distance rule applies.
        const QVariant valor = modelRuas->index(0, 4).data();
        taxaEntrega = valor.isNull() ? -1 : valor.toDouble();
        return;
    }
    // MostrarRuas has just set valorRua from this same row, so it must run that step before
    // calling here.
    double taxa = regraDistancia(valorRua);
    if (taxa >= 0)
        taxa = somaExtraCondo(modelRuas->index(0, 5).data().toInt(), taxa);
    taxaEntrega = taxa;
}

// Gives the store's position from column 21 or, if that is blank, its address joined from columns
// 1 to 5. semBrancos strips the spaces from column 21 only, as in "1.5, 2.5" to "1.5,2.5"; the
// joined address keeps the spaces between its parts.
QString Cliente::origemLoja(bool semBrancos) const
{
    QString origem = modelLoja->index(0, 21).data().toString();
    if (semBrancos)
        origem.remove(QLatin1Char(' '));
    if (origem.trimmed().isEmpty()) {
        QStringList partes;
        for (int c = 1; c <= 5; ++c)
            partes << modelLoja->index(0, c).data().toString();
        origem = partes.join(QLatin1Char(' '));
    }
    return origem;
}

// Must be paired with fimConsulta, otherwise the form stays disabled.
void Cliente::inicioConsulta()
{
    consultando = true;
    ui->scrollAreaWidgetContents->setEnabled(false);
}

void Cliente::fimConsulta()
{
    consultando = false;
    ui->scrollAreaWidgetContents->setEnabled(true);
    if (fecharAposConsulta) {
        fecharAposConsulta = false;
        // A close asked for during the request is carried out now. It is queued, so reject runs
        // from the event loop and not inside this call.
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
    }
}

// Asks for the distance from the store to destino. An error shows a message and is also reported
// through recusado, which may be null when the caller only needs the distance.
double Cliente::consultarDistancia(const QString &destino, bool *recusado)
{
    inicioConsulta();
    const QJsonDocument resposta = getDistance(chaveDistancia(), origemLoja(false), destino);
    fimConsulta();
    const bool erro = !lerErroMapa(resposta).isEmpty();
    if (recusado)
        *recusado = erro;
    if (erro)
        QMessageBox::critical(this, QStringLiteral("Google Maps"),
                              QStringLiteral("Erro na leitura de Google Maps"));
    return lerDistancia(resposta);
}

// Fee of a street just chosen. A km of 0 or more is used as it is. A negative one is asked for by
// CEP, then by the full address if that gives nothing, and the result is stored under logNu, which
// the caller must have set already.
double Cliente::taxaRuaEscolhida(double km, int bai_nu, const QString &cepRua, const QString &textoRua)
{
    double distancia = km;
    if (km >= 0) {
        kmDigitado = km;
    } else {
        ui->label_warning->setStyleSheet(QStringLiteral("QLabel{ background-color: yellow }"));
        ui->label_warning->setText(QStringLiteral("Consultando distância na internet..."));
        distancia = consultarDistancia(cepRua);
        if (distancia < 0)
            distancia = consultarDistancia(QStringLiteral("%1 %2 %3 %4 %5")
                                               .arg(textoRua, ui->lineEdit_bairro->text(), cidade, uf, cepRua));
        valorRua = kmDigitado = distancia;
        QueryUtility::UpdateEntregaRuasValor(logNu, distancia);
        ui->label_warning->setStyleSheet(QStringLiteral("QLabel{ background-color: transparent }"));
        ui->label_warning->clear();
    }
    double taxa = regraDistancia(distancia);
    if (taxa >= 0)
        taxa = somaExtraCondo(bai_nu, taxa);
    return taxa;
}

void Cliente::taxaEnderecoSalvo(const QString &kmEndereco, const QString &coordEndereco, int idEnd)
{
    // Empty text counts as 0 km and is priced at once, so only a negative stored km leads to a map
    // request.
    const double km = kmEndereco.isEmpty() ? 0 : kmEndereco.toDouble();
    kmTexto = kmEndereco;
    ui->pushButton_km->setText(kmEndereco + QStringLiteral(" km"));
    if (km >= 0) {
        kmDigitado = km;
        taxaEntrega = regraDistancia(km);
        return;
    }
    ui->label_warning->setStyleSheet(QStringLiteral("QLabel{ background-color: yellow }"));
    ui->label_warning->setText(QStringLiteral("Consultando distância na internet..."));
    bool recusado = false;
    const double encontrada = consultarDistancia(coordEndereco, &recusado);
    // Only a positive distance from an answer without error is saved to the address; otherwise the
    // stored km stays negative and is asked for again next time.
    if (!recusado && encontrada > 0) {
        kmDigitado = encontrada;
        if (!QueryUtility::UpdateEnderecoKm(idEnd, encontrada))
            QMessageBox::critical(
                this, QStringLiteral("Google Maps"),
                Conexao::mensagemFalhaGravacao(QStringLiteral("Erro na gravação de dados")));
    }
    taxaEntrega = regraDistancia(encontrada);
}

// Searches typed coordinates or an address and fills the boxes from the answer. The distance and
// fee are set in either case; on false the boxes are left alone and the caller tells the user.
bool Cliente::buscaGoogleMaps(const QString &busca)
{
    inicioConsulta();
    const QJsonDocument resposta = getDistance(chaveDistancia(), origemLoja(true), busca);
    fimConsulta();
    if (!lerErroMapa(resposta).isEmpty())
        QMessageBox::critical(this, QStringLiteral("Google Maps"),
                              QStringLiteral("Erro na leitura de Google Maps"));
    valorRua = kmDigitado = lerDistancia(resposta);
    taxaEntrega = regraDistancia(kmDigitado);
    const QString destino = lerEnderecoDestino(resposta);
    if (destino == QLatin1String("NOK") || kmDigitado < 0)
        return false;
    const EnderecoDestino e = separarDestino(destino);
    ui->lineEdit_rua->setText(e.rua);
    ui->lineEdit_bairro->setText(e.bairro);
    ui->label_cidade->setText(e.cidade);
    ui->label_estado->setText(e.estado);
    ui->label_cep->setText(e.cep);
    return true;
}

void Cliente::on_pushButton_coord_clicked()
{
    LerString dialogo;
    dialogo.setModal(true);
    dialogo.setMensagem(QStringLiteral("Coordenadas do endereço"), QString(),
                        QStringLiteral("Digite o endereço ou cole as coordenadas aqui"));
    dialogo.exec();
    // Closed without Ok: nothing changes and nothing is asked.
    if (!dialogo.isOk())
        return;
    const QString digitado = dialogo.getTexto();
    // Clearing comes before coord is set, so that it cannot affect the new value.
    LimparEndereco(true);
    coord = digitado.trimmed();
    coord.remove(QLatin1Char(' '));
    const bool ok = buscaGoogleMaps(coord);
    mostrarTaxa();
    // The typed text goes into the street box and coord stays set, so saving does not ask for a
    // chosen street. The km button can then supply the distance.
    if (!ok) {
        ui->lineEdit_rua->setText(digitado.trimmed());
        QMessageBox::critical(this, QStringLiteral("GoogleMaps"),
                              QStringLiteral("GoogleMaps não encontrou endereço"));
    }
}

// Sets the distance for the address on the form only: it is saved with the address as d.km,
// whereas a double click in the street table changes the street itself. Empty input changes
// nothing.
void Cliente::on_pushButton_km_clicked()
{
    if (!verificarPermissao({1, 2}, 0, this))
        return;
    const QString digitado = teclado(kmTexto);
    const QString texto = digitado;
    if (texto.isEmpty())
        return;
    kmTexto = texto;
    kmDigitado = valorRua = texto.toDouble();
    taxaEntrega = regraDistancia(kmDigitado);
    mostrarTaxa();
    ui->pushButton_km->setText(kmTexto + QStringLiteral(" Km"));
}

void Cliente::on_pushButton_mapa_clicked()
{
    QString origem = modelLoja->index(0, 21).data().toString().trimmed();
    if (origem.isEmpty())
        origem = origemLoja(false);
    // Coordinates win over the written address, which is joined from the boxes only when there are
    // none.
    QString destino = coord;
    if (destino.isEmpty())
        destino = QStringList{ui->lineEdit_rua->text(), ui->lineEdit_numero->text(),
                              ui->lineEdit_bairro->text(), ui->label_cidade->text(),
                              ui->label_estado->text(), ui->label_cep->text()}
                      .join(QLatin1Char(' '));
    // An empty link means there is no route to show, and no browser is opened.
    const QString link = linkRota(origem, destino);
    if (!link.isEmpty())
        QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}
