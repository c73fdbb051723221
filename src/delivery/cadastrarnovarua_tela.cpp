#include "delivery/cadastrarnovarua.h"
#include "ui_cadastrarnovarua.h"

#include "core/globais.h"
#include "core/sistema.h"
#include "core/texto.h"
#include "data/configtags.h"
#include "data/queryutility.h"
#include "delivery/consultacep.h"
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

const int kLimiteBairros = 5000;

QString semTraco(QString texto)
{
    return texto.remove(QLatin1Char('-'));
}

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

QString valor2(float v)
{
    return QString::number(double(v), 'f', 2);
}

// "Rua Augusta" -> type "Rua", name "Augusta" (a name of one word keeps it all).
void separarTipo(const QString &logradouro, QString *tipo, QString *nome)
{
    const QString primeiro = logradouro.split(QLatin1Char(' ')).value(0);
    QString resto = logradouro;
    resto.remove(resto.indexOf(primeiro), primeiro.size());
    resto = resto.trimmed();
    if (primeiro.isEmpty() || resto.isEmpty()) {
        tipo->clear();
        *nome = logradouro.trimmed();
        return;
    }
    *tipo = primeiro;
    *nome = resto;
}

} // namespace

// ---------------------------------------------------------------------------
// Set-up

void CadastrarNovaRua::IniciarTela(Login *login, const QString &textoRua, const QString &textoCidade)
{
    this->login = login;
    QueryUtility::LerRestaurante(login, modelLoja);
    QueryUtility::LerConfig(TagConfig::bancoCep, &bdCep);

    lerEstados(bdCep, modelEstados);
    ui->comboBox_uf->clear();
    for (int r = 0; r < modelEstados->rowCount(); ++r)
        ui->comboBox_uf->addItem(modelEstados->index(r, 0).data().toString(),
                                 modelEstados->index(r, 1).data().toString());
    const QString ufLoja = modelLoja->index(0, 5).data().toString();
    ui->comboBox_uf->setCurrentIndex(-1);
    for (int i = 0; i < ui->comboBox_uf->count(); ++i) {
        if (ui->comboBox_uf->itemData(i).toString() == ufLoja) {
            ui->comboBox_uf->setCurrentIndex(i);
            break;
        }
    }

    const int linhaUf = ui->comboBox_uf->currentIndex();
    lerCidades(bdCep, modelEstados->index(linhaUf, 1).data().toString(), modelCidades);
    ui->comboBox_cidade->setModel(modelCidades);
    ui->comboBox_cidade->setCurrentIndex(
        ui->comboBox_cidade->findText(textoCidade, Qt::MatchExactly | Qt::MatchCaseSensitive));

    cidade = ui->comboBox_cidade->currentText();
    estado = ui->comboBox_uf->currentText();
    uf = ui->comboBox_uf->currentData().toString();
    const int linhaCidade = ui->comboBox_cidade->currentIndex();
    idCidade = linhaCidade < 0 ? 0 : modelCidades->index(linhaCidade, 2).data().toInt();

    if (!textoRua.isEmpty()) {
        ui->lineEdit_cep->setText(textoRua);
        on_pushButton_consulta_clicked();
    }
}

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

bool CadastrarNovaRua::porBairro() const
{
    return gLojaConfig & LojaConfig::entregaPorBairro;
}

// ---------------------------------------------------------------------------
// Waiting

void CadastrarNovaRua::ocupar(bool ocupado)
{
    esperas += ocupado ? 1 : -1;
    // Every control, so nothing starts a second lookup or save under this one.
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        w->setEnabled(esperas == 0);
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
    if (esperas > 0) {
        fecharDepois = true;
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

void CadastrarNovaRua::reject()
{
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
    listaRuas = QJsonArray();
    showRuas();
}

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
    const QString texto = ui->lineEdit_cep->text();
    if (texto.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Procurar Rua"),
                                 QStringLiteral("Campo de busca vazio!!!"));
        return;
    }
    cep = semTraco(texto);
    const QStringList partes = cep.split(QLatin1Char(';'));
    if (partes.size() == 1) {
        bool numero = false;
        validarNumero(&numero, cep);
        if (numero && !oitoDigitos(cep)) {
            QMessageBox::information(this, QStringLiteral("Procurar Rua"),
                                     QStringLiteral("Favor corrigir CEP!!!"));
            return;
        }
    }
    if (!consultar(partes)) {
        listaRuas = QJsonArray();
        QMessageBox::information(this, QStringLiteral("Procurar Rua"),
                                 QStringLiteral("Erro na consulta de CEP!"));
    }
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
        ok = falha == Falha::Nenhuma;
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
    listaRuas = ok ? achadas : QJsonArray();
    ocupar(false);
    return ok;
}

// ---------------------------------------------------------------------------
// Street pick

void CadastrarNovaRua::on_tableView_listaRuas_clicked(const QModelIndex &index)
{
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
        idRua = lerCep(cep);
        if (idRua != 0)
            ui->label_ruaCad->setText(QStringLiteral("(*)Rua já cadastrada"));
        if (porBairro()) {
            taxa = QueryUtility::LerValorEntregaBairro(idBairro);
            ui->label_taxaEntrega->setText(QStringLiteral("R$%1").arg(valor2(taxa)));
        } else {
            ui->label_taxaEntrega->clear();
        }
    }

    if (idRua == 0) {
        liberarBotoes(true, (porBairro() && idBairro == 0) || taxaLiberada);
    } else if (porBairro()) {
        liberarBotoes(false, true);
        ui->pushButton_taxa->setText(QStringLiteral("Nova Taxa"));
    } else {
        taxa = lerDistanciaRua(idRua);
        liberarBotoes(false, false);
        ui->pushButton_taxa->setText(valor2(taxa) + QStringLiteral(" km"));
    }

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
    if (!(gTipoUsuario & 3) && !taxaDigitada) {
        PassWord senha(0, 3, this);
        senha.setModal(true);
        senha.exec();
        if (!senha.isOk()) {
            QMessageBox::critical(this, QStringLiteral("Cadastrar Nova Rua/Bairro"),
                                  QStringLiteral("Senha Incorreta"));
            return;
        }
    }
    taxaDigitada = true;
    Keypad teclado(this);
    teclado.setValor(&taxa);
    teclado.setModal(true);
    teclado.exec();

    const QString texto = QStringLiteral("R$%1").arg(valor2(taxa));
    ui->pushButton_taxa->setText(texto);
    if (atualizaEntrega(0, idBairro, taxa))
        ui->label_taxaEntrega->setText(texto);
    else
        QMessageBox::critical(this, QStringLiteral("ERRO"), QStringLiteral("Erro na gravação de Taxa!"));
}

// ---------------------------------------------------------------------------
// Registration

QString CadastrarNovaRua::enderecoLoja() const
{
    auto col = [this](int c) { return modelLoja->index(0, c).data().toString(); };
    return QStringLiteral("%1 %2 %3 %4 %5").arg(col(1), col(2), col(3), col(4), col(5));
}

void CadastrarNovaRua::on_pushButton_cadastrar_clicked()
{
    if (esperas > 0)
        return;
    if (usarCepNovo(bdCep))
        cadastrarCep();
    else
        cadastrarDne();
}

void CadastrarNovaRua::cadastrarDne()
{
    const QString tipoPalavra = rua.split(QLatin1Char(' ')).value(0);
    const QStringList palavrasBairro = bairro.split(QLatin1Char(' '));
    const QString textoTaxa = QStringLiteral("Taxa de Entrega: R$") + valor2(taxa);
    const QString chave = modelLoja->index(0, 11).data().toString();

    // Per street the fee is the distance the service gives, not a typed value.
    if (porBairro() && idBairro == 0 && !taxaDigitada) {
        QMessageBox::critical(this, QStringLiteral("Taxa"),
                              QStringLiteral("Taxa obrigatória para novo bairro"));
        return;
    }
    if (!confirmar(QStringLiteral("Nova Rua?"), rua + QStringLiteral("\n") + bairro + QStringLiteral("\n")
                                                    + textoTaxa + QStringLiteral("\nConfirma?")))
        return;

    const QString origem = enderecoLoja();
    const QString destino = QStringLiteral("%1 %2 %3 %4")
                                .arg(rua, bairro, ui->comboBox_cidade->currentText(),
                                     ui->comboBox_uf->currentData().toString());
    QString abreviado = bairro;
    if (palavrasBairro.size() > 1)
        abreviado = bairro.left(1) + QStringLiteral(" ") + palavrasBairro.last();
    cep = semTraco(cep);
    const int numeroCep = cep.toInt(nullptr, 10);
    const QString tipo = lerTipoLogr(tipoPalavra);
    QString nome = logradouro;
    if (!tipo.isEmpty()) {
        const int i = nome.indexOf(tipo);
        if (i >= 0)
            nome.remove(i, tipo.size());
    }
    nome = nome.trimmed();

    ocupar(true);
    // The distance is asked before any row is locked.
    if (!porBairro())
        leDistancia(chave, origem, destino);

    const int bairroAntes = idBairro;
    const int ruaAntes = idRua;
    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    bool novoBairro = false;
    if (ok && idBairro == 0) {
        idBairro = gravaBairro(idCidade, bairro, abreviado, uf);
        ok = idBairro != 0 && GravaFaixaBairro(0, idBairro, numeroCep, numeroCep);
        novoBairro = true;
    } else if (ok) {
        int minimo = 0, maximo = 0;
        const bool temFaixa = LeCepFaixaBairro(idBairro, &minimo, &maximo);
        if (!temFaixa)
            // A neighbourhood without a range row gets one: an update would touch nothing.
            ok = GravaFaixaBairro(0, idBairro, numeroCep, numeroCep);
        else if (minimo == 0 && maximo == 0)
            ok = GravaFaixaBairro(1, idBairro, numeroCep, numeroCep);
        else if (numeroCep < minimo || numeroCep > maximo)
            ok = GravaFaixaBairro(1, idBairro, qMin(minimo, numeroCep), qMax(maximo, numeroCep));
    }
    if (ok) {
        int minimo = 0, maximo = 0;
        lerFaixaCepLoc(idCidade, &minimo, &maximo);
        const bool vazia = minimo == 0 && maximo == 0;
        const bool dentro = !vazia && (minimo == 0 || numeroCep >= minimo) && numeroCep <= maximo;
        if (!dentro) {
            const int inicio = vazia ? numeroCep : (minimo == 0 ? 0 : qMin(minimo, numeroCep));
            const int fim = vazia ? numeroCep : qMax(maximo, numeroCep);
            ok = gravaFaixaLoc(vazia, idCidade, inicio, fim);
        }
        ok = ok && idBairro != 0;
    }
    if (ok) {
        idRua = GravaRua(nome, rua, complemento, tipo, uf, cep, idCidade, idBairro);
        ok = idRua != 0;
    }
    if (ok)
        ok = gravaEntrega(porBairro() ? 4 : 0, idRua, idBairro, idCidade, taxa, origem, destino, chave,
                          novoBairro);
    if (ok)
        ok = db.commit();
    if (!ok) {
        qCDebug(lcEntrega) << "cadastro de rua desfeito:" << db.lastError().text();
        db.rollback();
        // Numbers taken inside the undone transaction do not exist.
        idBairro = bairroAntes;
        idRua = ruaAntes;
    }
    ocupar(false);

    if (!ok) {
        QMessageBox::information(this, QStringLiteral("Cadastro de Rua"),
                                 QStringLiteral("Erro na gravação de Rua!"));
        return;
    }
    qCDebug(lcEntrega) << "rua cadastrada" << idRua << "bairro" << idBairro;
    limparCampos();
    QMessageBox::information(this, QStringLiteral("Cadastro de Rua"), QStringLiteral("Nova Rua inserida!"));
    on_pushButton_consulta_clicked();
}

void CadastrarNovaRua::cadastrarCep()
{
    struct Linha {
        QString tipo, nome, complemento, bairro, cep;
    };

    // Neighbourhoods of the chosen city by exact name.
    QHash<QString, int> bairros;
    {
        QSqlQueryModel m;
        lerBairros(QString(), idCidade, &m, kLimiteBairros);
        for (int r = 0; r < m.rowCount(); ++r) {
            const QString nomeBairro = m.index(r, 0).data().toString();
            if (!bairros.contains(nomeBairro))
                bairros.insert(nomeBairro, m.index(r, 1).data().toInt());
        }
    }

    QList<Linha> linhas;
    bool bairroNovo = false;
    for (int r = 0; r < modelRuas->rowCount(); ++r) {
        auto col = [this, r](int c) { return modelRuas->index(r, c).data().toString(); };
        // A street of another city would land in the chosen one.
        if (col(3) != cidade)
            continue;
        Linha l;
        separarTipo(col(0), &l.tipo, &l.nome);
        l.complemento = col(1);
        l.bairro = col(2);
        l.cep = semTraco(col(4));
        bairroNovo = bairroNovo || !bairros.contains(l.bairro);
        linhas << l;
    }

    if (porBairro() && bairroNovo && !taxaDigitada) {
        QMessageBox::critical(this, QStringLiteral("Taxa"),
                              QStringLiteral("Taxa obrigatória para novo bairro"));
        return;
    }
    const QString textoTaxa = QStringLiteral("Taxa de Entrega: R$") + valor2(taxa);
    if (!confirmar(QStringLiteral("Novas Ruas para o bairro?"),
                   bairro + QStringLiteral("\n") + textoTaxa + QStringLiteral("\nConfirma?")))
        return;

    ocupar(true);
    const QString origem = enderecoLoja();
    const QString chave = modelLoja->index(0, 11).data().toString();
    auto destinoDe = [this](const Linha &l) {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(l.tipo, l.nome, l.complemento, l.bairro, ui->comboBox_cidade->currentText())
            .simplified()
            + QStringLiteral(" ") + ui->comboBox_uf->currentData().toString();
    };
    // Distances are asked before any row is locked.
    if (!porBairro()) {
        for (const Linha &l : linhas) {
            if (lerCep(l.cep) == 0)
                leDistancia(chave, origem, destinoDe(l));
        }
    }

    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    int gravadas = 0;
    for (const Linha &l : linhas) {
        if (!ok)
            break;
        if (lerCep(l.cep) != 0)
            continue;
        int numeroBairro = bairros.value(l.bairro);
        if (numeroBairro == 0) {
            numeroBairro = gravaBairro2(idCidade, l.bairro);
            ok = numeroBairro != 0;
            if (ok && porBairro())
                ok = gravaEntrega2(numeroBairro, idCidade, taxa);
            if (!ok)
                break;
            bairros.insert(l.bairro, numeroBairro);
        }
        ok = gravaRua2(l.tipo, l.nome, l.nome, l.cep, l.complemento, idCidade, numeroBairro);
        if (ok && !porBairro())
            ok = gravaEntrega(0, l.cep.toInt(), numeroBairro, idCidade, taxa, origem, destinoDe(l), chave,
                              false);
        if (ok)
            ++gravadas;
    }
    if (ok)
        ok = db.commit();
    if (!ok) {
        qCDebug(lcEntrega) << "cadastro de ruas desfeito:" << db.lastError().text();
        db.rollback();
    }
    ocupar(false);

    if (!ok) {
        QMessageBox::information(this, QStringLiteral("Cadastro de Ruas"),
                                 QStringLiteral("Erro na gravação de Ruas!"));
        return;
    }
    qCDebug(lcEntrega) << "ruas cadastradas:" << gravadas;
    limparCampos();
    QMessageBox::information(this, QStringLiteral("Cadastro de Rua"),
                             QStringLiteral("Novas Ruas inseridas!"));
    on_pushButton_consulta_clicked();
}
