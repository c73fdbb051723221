/*
 * Runs the screen side of street registration: choosing state and city, finding streets by CEP,
 * name or typing, and showing what is already registered. IniciarTela must run first, since it
 * loads the store row and bdCep that the other steps read. A lookup or a typed street fills
 * listaRuas, showRuas puts it in the table, and the pick copies one row into the fields that
 * saving uses and decides which buttons are open. ocupar counts the waits in progress; while the
 * count is above zero the controls are disabled and closing is put off, so each ocupar(true) needs
 * its ocupar(false).
 */
#include "delivery/cadastrarnovarua.h"
#include "ui_cadastrarnovarua.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/sistema.h"
#include "core/texto.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_config.h"
#include "data/queryutility_enderecos.h"
#include "delivery/cadastrarnovarua_apoio.h"
#include "delivery/consultacep.h"
#include "delivery/ruadigitada.h"
#include "delivery/registro.h"
#include "widgets/keypad.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QCloseEvent>
#include <QHash>
#include <QJsonObject>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {

// The whole text must be eight digits: "01310100" passes, while "1310100" and "01310-100" do not.
// Callers therefore strip the dash first.
bool oitoDigitos(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("^\\d{8}$"));
    return re.match(texto).hasMatch();
}

// A street object worth listing: it names a street and carries a CEP.
bool ruaValida(const QJsonObject &obj)
{
    return !obj.value(QStringLiteral("logradouro")).toString().trimmed().isEmpty()
           && oitoDigitos(semTraco(obj.value(QStringLiteral("cep")).toString()));
}

} // namespace

// ---------------------------------------------------------------------------
// Set-up

void CadastrarNovaRua::IniciarTela(Login *login, const QString &textoRua, const QString &textoCidade)
{
    this->login = login;
    QueryUtility::LerRestaurante(login, modelLoja);
    QueryUtility::LerConfig(TagConfig::bancoCep, &bdCep);

    preencherEstados();
    const QString ufLoja = modelLoja->index(0, 5).data().toString();
    // An unknown state gives index -1, which leaves the box without a choice; the model reads
    // below then return empty text.
    ui->comboBox_uf->setCurrentIndex(ui->comboBox_uf->findData(ufLoja));

    const int linhaUf = ui->comboBox_uf->currentIndex();
    lerCidades(bdCep, modelEstados->index(linhaUf, 1).data().toString(), modelCidades);
    ui->comboBox_cidade->setModel(modelCidades);
    // The model has to be in the box before findText can search it. A name that differs even in
    // case gives -1, hence an empty cidade and idCidade 0.
    ui->comboBox_cidade->setCurrentIndex(
        ui->comboBox_cidade->findText(textoCidade, Qt::MatchExactly | Qt::MatchCaseSensitive));

    cidade = ui->comboBox_cidade->currentText();
    estado = ui->comboBox_uf->currentText();
    uf = ui->comboBox_uf->currentData().toString();
    const int linhaCidade = ui->comboBox_cidade->currentIndex();
    idCidade = linhaCidade < 0 ? 0 : modelCidades->index(linhaCidade, 2).data().toInt();

    // Comes last because a search by street name sends the uf and cidade set above.
    if (!textoRua.isEmpty()) {
        ui->lineEdit_cep->setText(textoRua);
        on_pushButton_consulta_clicked();
    }
}

// Items are added in model order, so a row of the box is also a row of modelEstados; other methods
// index the model with currentIndex and depend on this. The state code is stored as item data for
// findData.
void CadastrarNovaRua::preencherEstados()
{
    lerEstados(bdCep, modelEstados);
    ui->comboBox_uf->clear();
    for (int r = 0; r < modelEstados->rowCount(); ++r)
        ui->comboBox_uf->addItem(modelEstados->index(r, 0).data().toString(),
                                 modelEstados->index(r, 1).data().toString());
}

// Reloads both boxes, because registrarCidade may just have added the state or the city, and then
// finds the city by number instead of by name.
void CadastrarNovaRua::escolherCidade(const QString &siglaUf, int numeroCidade)
{
    preencherEstados();
    ui->comboBox_uf->setCurrentIndex(ui->comboBox_uf->findData(siglaUf));
    lerCidades(bdCep, siglaUf, modelCidades);
    // The loop sees only rows already loaded into the model, so the rest are read first.
    lerTodasLinhas(modelCidades);
    int linha = -1;
    for (int r = 0; r < modelCidades->rowCount() && linha < 0; ++r) {
        if (modelCidades->index(r, 2).data().toInt() == numeroCidade)
            linha = r;
    }
    ui->comboBox_cidade->setCurrentIndex(linha);
    estado = ui->comboBox_uf->currentText();
    uf = siglaUf;
    cidade = ui->comboBox_cidade->currentText();
    idCidade = numeroCidade;
}

// The activated signal comes only from a choice by the user. Code that calls setCurrentIndex must
// set estado, uf, cidade and idCidade itself, as IniciarTela and escolherCidade do.
void CadastrarNovaRua::on_comboBox_uf_activated(int)
{
    estado = ui->comboBox_uf->currentText();
    uf = ui->comboBox_uf->currentData().toString();
    lerCidades(bdCep, modelEstados->index(ui->comboBox_uf->currentIndex(), 1).data().toString(),
               modelCidades);
}

void CadastrarNovaRua::on_comboBox_cidade_activated(int)
{
    cidade = ui->comboBox_cidade->currentText();
    idCidade = modelCidades->index(ui->comboBox_cidade->currentIndex(), 2).data().toInt();
}

// Also decides what taxa means: a money fee per neighbourhood when true, a distance in km when
// false.
bool CadastrarNovaRua::porBairro() const
{
    return gLojaConfig & LojaConfig::entregaPorBairro;
}

// ---------------------------------------------------------------------------
// Waiting

void CadastrarNovaRua::ocupar(bool ocupado)
{
    // A counter, not a flag, so waits can nest: after two ocupar(true) calls the first
    // ocupar(false) leaves 1 and the controls stay disabled, and the second reaches 0 and frees
    // them.
    esperas += ocupado ? 1 : -1;
    // Every control, so nothing starts a second lookup or save under this one.
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        w->setEnabled(esperas == 0);
    // The loop has just enabled these two as well, so they are put back to what the last pick
    // allowed.
    if (esperas == 0) {
        ui->pushButton_cadastrar->setEnabled(cadastrarLiberado);
        ui->pushButton_taxa->setEnabled(taxaLiberada);
    }
    if (esperas == 0 && fecharDepois) {
        // After the running slot has returned.
        fecharDepois = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void CadastrarNovaRua::closeEvent(QCloseEvent *evento)
{
    // The waiting slot goes on using this dialog when its call returns, so the close is only noted
    // and ocupar carries it out later.
    if (esperas > 0) {
        fecharDepois = true;
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

void CadastrarNovaRua::reject()
{
    // Escape comes here without passing through closeEvent, so the same check is needed in both.
    if (esperas > 0) {
        fecharDepois = true;
        return;
    }
    QDialog::reject();
}

// ---------------------------------------------------------------------------
// List

void CadastrarNovaRua::limparCampos()
{
    ui->label_rua->setText(QStringLiteral("[Rua]"));
    ui->label_compl->setText(QStringLiteral("[Complemento]"));
    ui->label_bairro->setText(QStringLiteral("[Bairro]"));
    ui->label_cidade->setText(QStringLiteral("[Cidade]"));
    ui->label_cep->setText(QStringLiteral("[Cep]"));
    ui->label_ruaCad->setText(QStringLiteral("[status rua]"));
    ui->label_bairroCad->setText(QStringLiteral("[status bairro]"));
    ui->pushButton_taxa->setText(QStringLiteral("Taxa"));
    liberarBotoes(false, false);
    taxa = 0;
    // Showing an empty list also clears the table. Callers that want rows must set listaRuas after
    // this method. The chosen state and city and ruaDigitada are left as they are.
    listaRuas = QJsonArray();
    showRuas();
}

// Keeps the wanted state apart from the actual one: during a wait the buttons stay disabled, and
// ocupar applies the kept values at the end.
void CadastrarNovaRua::liberarBotoes(bool cadastrar, bool botaoTaxa)
{
    cadastrarLiberado = cadastrar;
    taxaLiberada = botaoTaxa;
    ui->pushButton_cadastrar->setEnabled(cadastrar && esperas == 0);
    ui->pushButton_taxa->setEnabled(botaoTaxa && esperas == 0);
}

void CadastrarNovaRua::showRuas()
{
    modelRuas->loadArray(listaRuas);
    proxyRuas->setDynamicSortFilter(true);
    proxyRuas->setSourceModel(modelRuas);
    ui->tableView_listaRuas->setModel(proxyRuas);
    ui->tableView_listaRuas->setSortingEnabled(true);
    ui->tableView_listaRuas->resizeColumnsToContents();
    // A single result is picked at once. selectRow does not emit clicked, so the slot is called
    // directly, with a proxy index as the table would send.
    if (proxyRuas->rowCount() == 1) {
        const QModelIndex primeira = proxyRuas->index(0, 0);
        ui->tableView_listaRuas->selectRow(0);
        on_tableView_listaRuas_clicked(primeira);
    }
}

// ---------------------------------------------------------------------------
// Lookup

void CadastrarNovaRua::on_pushButton_consulta_clicked()
{
    if (esperas > 0)
        return;
    limparCampos();
    // Forgetting the typed street makes listarDeNovo repeat this search after a save.
    ruaDigitada = QJsonObject();
    const QString texto = ui->lineEdit_cep->text();
    if (texto.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Procurar Rua"),
                                 QStringLiteral("Campo de busca vazio!!!"));
        return;
    }
    // At this point cep holds the whole search text, even a street name; the pick replaces it with
    // the CEP of the row. A semicolon separates several CEPs.
    cep = semTraco(texto);
    const QStringList partes = cep.split(QLatin1Char(';'));
    // A single number must be a full CEP, so "1310100" with seven digits is turned away, while a
    // street name goes on to the search.
    if (partes.size() == 1) {
        bool numero = false;
        validarNumero(&numero, cep);
        if (numero && !oitoDigitos(cep)) {
            QMessageBox::information(this, QStringLiteral("Procurar Rua"),
                                     QStringLiteral("Favor corrigir CEP!!!"));
            return;
        }
    }
    // False means the lookup failed. A lookup that finds nothing returns true and simply leaves
    // the list empty.
    if (!consultar(partes)) {
        listaRuas = QJsonArray();
        QMessageBox::information(this, QStringLiteral("Procurar Rua"),
                                 QStringLiteral("Erro na consulta de CEP!"));
    }
    showRuas();
}

void CadastrarNovaRua::on_pushButton_digitar_clicked()
{
    if (esperas > 0)
        return;
    // The register's state and city when chosen, else the store's own.
    const QString ufLoja = modelLoja->index(0, 5).data().toString();
    const QString ufInicial =
        ui->comboBox_uf->currentIndex() >= 0 ? ui->comboBox_uf->currentData().toString() : ufLoja;
    // The store's city is offered only with the store's own state; with another state the field
    // starts empty instead of pairing a city with the wrong state.
    QString cidadeInicial;
    if (ui->comboBox_cidade->currentIndex() >= 0)
        cidadeInicial = ui->comboBox_cidade->currentText();
    else if (ufInicial == ufLoja)
        cidadeInicial = modelLoja->index(0, 4).data().toString();

    RuaDigitada digitada(cidadeInicial, ufInicial, this);
    digitada.setModal(true);
    if (digitada.exec() != QDialog::Accepted)
        return;
    // This local hides the member rua, which stays unchanged until the pick in showRuas sets it.
    QJsonObject rua = digitada.rua();
    const QString siglaUf = rua.value(QStringLiteral("uf")).toString();
    // A store without a street register gets the state and the city here.
    const int numero =
        registrarCidade(siglaUf, digitada.estado(), rua.value(QStringLiteral("localidade")).toString());
    if (numero == 0) {
        QMessageBox::critical(this, QStringLiteral("Digitar Rua"),
                              QStringLiteral("Erro na gravação da cidade!"));
        return;
    }
    // The boxes must show the city before showRuas runs, because the automatic pick reads them and
    // refuses a street whose city differs.
    escolherCidade(siglaUf, numero);
    limparCampos();
    // The city as the register names it, so the pick finds it chosen.
    rua.insert(QStringLiteral("localidade"), cidade);
    ruaDigitada = rua;
    listaRuas = QJsonArray{rua};
    showRuas();
}

bool CadastrarNovaRua::consultar(const QStringList &partes)
{
    using ConsultaCep::Falha;
    ocupar(true);
    QJsonArray achadas;
    bool ok = true;
    if (partes.size() == 1) {
        bool numero = false;
        validarNumero(&numero, partes.first());
        Falha falha = Falha::Nenhuma;
        const QJsonDocument doc =
            ConsultaCep::consultar(numero ? ConsultaCep::caminhoCep(partes.first())
                                          : ConsultaCep::caminhoRua(uf, cidade, partes.first()),
                                   &falha);
        // With a single request any failure fails the lookup, unlike the list of CEPs below, where
        // only an unreachable service does.
        ok = falha == Falha::Nenhuma;
        // A lone object is wrapped in an array so both kinds of answer share the loop; an empty
        // object is dropped by ruaValida.
        const QJsonArray objetos = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
        for (const QJsonValue &v : objetos) {
            if (ruaValida(v.toObject()))
                achadas.append(v);
        }
    } else {
        // Several CEPs: a part the service refuses adds nothing; a service
        // that cannot be reached ends the lookup.
        for (const QString &parte : partes) {
            Falha falha = Falha::Nenhuma;
            const QJsonDocument doc = ConsultaCep::consultar(ConsultaCep::caminhoCep(parte), &falha);
            if (falha == Falha::Rede) {
                ok = false;
                break;
            }
            if (ruaValida(doc.object()))
                achadas.append(doc.object());
        }
    }
    qCDebug(lcEntrega) << "consulta de CEP:" << partes.size() << "pedidos," << achadas.size()
                       << "ruas";
    // A failure also discards what was found before it: if the third of three CEPs cannot reach
    // the service, the first two are not listed either.
    listaRuas = ok ? achadas : QJsonArray();
    ocupar(false);
    return ok;
}

// ---------------------------------------------------------------------------
// Street pick

void CadastrarNovaRua::on_tableView_listaRuas_clicked(const QModelIndex &index)
{
    // The table can be sorted, so the clicked row is translated to the row of modelRuas. An
    // invalid index gives -1 and is ignored.
    const int linha = proxyRuas->mapToSource(index).row();
    if (linha < 0)
        return;
    auto coluna = [this, linha](int c) { return modelRuas->index(linha, c).data().toString(); };
    logradouro = coluna(0);
    complemento = coluna(1);
    rua = QStringLiteral("%1 %2").arg(logradouro, complemento);
    bairro = coluna(2);
    cep = coluna(4);

    const int linhaCidade = ui->comboBox_cidade->currentIndex();
    // City and state come from the boxes, not from the row; the row's own city is compared with
    // them at the end.
    cidade = linhaCidade < 0 ? QString() : modelCidades->index(linhaCidade, 0).data().toString();
    idCidade = linhaCidade < 0 ? 0 : modelCidades->index(linhaCidade, 2).data().toInt();
    const int linhaUf = ui->comboBox_uf->currentIndex();
    estado = modelEstados->index(linhaUf, 0).data().toString();
    uf = modelEstados->index(linhaUf, 1).data().toString();

    ui->label_rua->setText(rua);
    ui->label_compl->setText(coluna(1));
    ui->label_bairro->setText(bairro);
    ui->label_cidade->setText(coluna(3));
    ui->label_cep->setText(cep);

    // 0 stands for not registered, and cadastrarDne creates the neighbourhood when it finds
    // idBairro still 0. The name must match exactly.
    idBairro = 0;
    idRua = 0;
    QSqlQueryModel bairros;
    lerBairros(QString(), idCidade, &bairros, kLimiteBairros);
    for (int r = 0; r < bairros.rowCount(); ++r) {
        if (bairros.index(r, 0).data().toString() == bairro) {
            idBairro = bairros.index(r, 1).data().toInt();
            break;
        }
    }

    ui->label_ruaCad->setText(QStringLiteral("(*)Rua nova"));
    if (idBairro == 0) {
        ui->label_bairroCad->setText(QStringLiteral("(*)Bairro novo"));
    } else {
        ui->label_bairroCad->setText(QStringLiteral("(*)Bairro já cadastrado"));
        // The CEP is looked up only when the neighbourhood is known; in a new one the street
        // counts as new.
        idRua = lerCep(cep);
        if (idRua != 0)
            ui->label_ruaCad->setText(QStringLiteral("(*)Rua já cadastrada"));
        if (porBairro()) {
            taxa = QueryUtility::LerValorEntregaBairro(idBairro);
            ui->label_taxaEntrega->setText(QStringLiteral("R$%1").arg(dinheiro(taxa)));
        } else {
            ui->label_taxaEntrega->clear();
        }
    }

    // A new street opens the save button, and a new neighbourhood charged by neighbourhood opens
    // the fee button too. A registered street cannot be saved again: per neighbourhood its fee can
    // be changed, otherwise the fee button just displays the distance.
    if (idRua == 0) {
        liberarBotoes(true, (porBairro() && idBairro == 0) || taxaLiberada);
    } else if (porBairro()) {
        liberarBotoes(false, true);
        ui->pushButton_taxa->setText(QStringLiteral("Nova Taxa"));
    } else {
        taxa = lerDistanciaRua(idRua);
        liberarBotoes(false, false);
        ui->pushButton_taxa->setText(dinheiro(taxa) + QStringLiteral(" km"));
    }

    // Must stay last, since it overrides the choice above: with "Santos" in the box, a row from
    // another city cannot be saved.
    if (cidade != coluna(3)) {
        liberarBotoes(false, taxaLiberada);
        QMessageBox::information(this, QStringLiteral("Procurar Rua"),
                                 QStringLiteral("Bairro não é da cidade selecionada"));
    }
}

// ---------------------------------------------------------------------------
// Fee button

void CadastrarNovaRua::on_pushButton_taxa_clicked()
{
    // A user type with either of the two lowest bits set skips the password: type 2 passes, type 4
    // is asked. Once taxaDigitada is set, this dialog does not ask again.
    if (!(gTipoUsuario & 3) && !taxaDigitada) {
        PassWord senha(0, 3, this);
        if (!confirmarSenha(senha, this, QStringLiteral("Cadastrar Nova Rua/Bairro")))
            return;
    }
    taxaDigitada = true;
    Keypad teclado(this);
    // The keypad gets the address of the member, so the value it writes is the one that saving
    // uses later.
    teclado.setValor(&taxa);
    teclado.setModal(true);
    teclado.exec();

    const QString texto = QStringLiteral("R$%1").arg(dinheiro(taxa));
    ui->pushButton_taxa->setText(texto);
    // The label changes only when the update succeeds, while the button already shows the entered
    // value.
    if (atualizaEntrega(0, idBairro, taxa))
        ui->label_taxaEntrega->setText(texto);
    else
        QMessageBox::critical(this, QStringLiteral("ERRO"), QStringLiteral("Erro na gravação de Taxa!"));
}
