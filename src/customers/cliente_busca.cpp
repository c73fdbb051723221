/*
 * Turns the text in the form's search fields into SQL queries and refills the customer, street and
 * condominium models. SearchData runs three tasks in a fixed order; each compares its fields with
 * the text remembered from the previous pass and runs its own search only when they differ. Street
 * searches pass through LerRuasEntrega, which picks one of four queries by the CEP base in use and
 * by whether delivery is charged by neighbourhood. Those four share the CEP detection and the
 * statement building of the two helpers at the top. The busy flags matter because searches and
 * selections work on the same models and members.
 */
#include "customers/cliente.h"
#include "ui_cliente.h"

#include "core/globais.h"
#include "core/sistema.h"
#include "customers/registro.h"
#include "data/configtags.h"
#include "data/filtrosql.h"
#include "data/leituramodelo.h"
#include "data/queryutility_enderecos.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// An 8-character number typed in the street field is a CEP: it replaces the
// street and neighbourhood texts.
void cepNaRua(QString *rua, QString *bairro, QString *cep)
{
    // The length is checked on the text, so leading zeros count: " 01234567 " passes as a CEP
    // although its value has seven digits. A hyphenated "01234-567" fails the conversion and stays
    // a street name.
    const QString limpo = rua->trimmed();
    bool ok = false;
    const qlonglong numero = limpo.toLongLong(&ok);
    if (ok && numero > 0 && limpo.size() == 8) {
        *cep = limpo;
        // The callers pass local copies, so the text on the form stays as typed.
        rua->clear();
        bairro->clear();
    }
}

// prefixo + street filter + ") and ( (" + neighbourhood filter + sufixo, bound.
void prepararRuas(QSqlQuery &query, const QString &prefixo, const QString &colunaRua,
                  const QString &colunaBairro, const QString &sufixo, const QString &rua,
                  const QString &bairro, const QString &cep)
{
    const FiltroSql filtroRua = montarFiltro(rua, colunaRua, QStringLiteral("rua"));
    const FiltroSql filtroBairro = montarFiltro(bairro, colunaBairro, QStringLiteral("bairro"));
    // The pieces must balance: the prefix leaves the street filter's parenthesis open, and the
    // suffix starts by closing the neighbourhood one. The suffix must also contain :cep. With
    // leruas_rua the result reads "( (street) and ( (neighbourhood) and (cep like :cep) ) )".
    query.prepare(prefixo + filtroRua.sql + QStringLiteral(") and ( (") + filtroBairro.sql + sufixo);
    // Values are bound only after prepare, which would discard earlier ones.
    filtroRua.aplicar(query);
    filtroBairro.aplicar(query);
    // With no CEP the pattern becomes "%%", which lets through every row whose column is not NULL.
    query.bindValue(QStringLiteral(":cep"), QStringLiteral("%") + cep + QStringLiteral("%"));
}

} // namespace

bool Cliente::buscaSuspensa() const
{
    // A tick inside a message box, a nested dialog or a lookup would refill
    // the models under the selection that is running.
    if (buscando || consultando)
        return true;
    // This dialog runs modally, so it is normally the active modal widget itself; only another one
    // on top of it holds the searches back.
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != this;
}

void Cliente::SearchData()
{
    if (buscaSuspensa())
        return;
    // Stays set across all three tasks, so a nested call returns at the top. An early return added
    // before the reset would stop the searches for good.
    buscando = true;
    // Each task receives pointers to the members holding the last searched text and updates them
    // itself. Inside the tasks the parameters hide the members of the same name.
    Task_SearchCliente(&procuranome);
    Task_SearchAddress(&procuraendereco, &procurabairro, &cep);
    Task_SearchCondo(&procuracondo);
    buscando = false;
    // The style is set only when the state changes. The first pass paints regardless, because
    // pedidoNovoPintado starts as false and would otherwise look up to date when there is no new
    // order.
    if (!pedidoNovoConhecido || pedidoNovoPintado != gPedidoNovo) {
        pedidoNovoConhecido = true;
        pedidoNovoPintado = gPedidoNovo;
        ui->pushButton_online->setStyleSheet(gPedidoNovo
                                                 ? QStringLiteral("QPushButton{ background-color: yellow }")
                                                 : QStringLiteral("QPushButton{ background-color: green }"));
    }
}

void Cliente::Task_SearchCliente(QString *procuranome)
{
    const QString texto = ui->lineEdit_buscacliente->text();
    if (texto == *procuranome)
        return;
    // Only the lengths are logged, which keeps typed customer names and phones out of the log.
    qCDebug(lcClientes) << "Task_SearchCliente exec" << procuranome->size() << texto.size();
    *procuranome = texto;
    procuraClientes(texto);
    MostrarClientes();
    if (texto.isEmpty())
        on_pushButton_fechar_clicked();
}

// Matches the same text against the name and the phones, and either hit is enough. There is no
// ORDER BY, so with more than 20 matches the database decides which ones appear.
void Cliente::procuraClientes(const QString &texto)
{
    const FiltroSql filtro = montarFiltro(texto, QStringLiteral("cliente.nome"));
    const FiltroSql fones = filtroFones(texto);
    QSqlQuery query;
    // Both fragments go in through a single arg call, so a "%2" inside the first one is not taken
    // for a placeholder.
    query.prepare(QStringLiteral(
        "SELECT id_cliente, cliente.nome, cliente.fone, cliente.celular, cliente.email,"
        " cliente.obscliente, cliente.rg, cliente.cpf, cliente.nasc FROM cliente WHERE ( %1 ) or"
        " %2 limit 20")
                      .arg(filtro.sql, fones.sql));
    filtro.aplicar(query);
    fones.aplicar(query);
    executarSempreNoModelo(query, modelClientes, true);
}

void Cliente::Task_SearchAddress(QString *procuraendereco, QString *procurabairro, QString *cep)
{
    const QString textoRua = ui->lineEdit_rua->text();
    const QString textoBairro = ui->lineEdit_bairro->text();
    if (textoRua == *procuraendereco && textoBairro == *procurabairro)
        return;
    // With logNu at zero, LerRuasEntrega searches the raw text instead of passing it through
    // montaRua.
    if (textoRua.isEmpty())
        logNu = 0;
    *procuraendereco = textoRua;
    *procurabairro = textoBairro;
    const QStringList palavrasRua = textoRua.split(QLatin1Char(' '));
    const QStringList palavrasBairro = textoBairro.split(QLatin1Char(' '));
    qCDebug(lcClientes) << "Cliente::Task_SearchAddress" << idCondominio << textoRua.size()
                        << textoBairro.size();
    LerRuasEntrega(textoRua, textoBairro, *cep, bancoCep);
    MostrarRuas();
    // The CEP filter serves one search only; left in place, it would go on narrowing the next
    // street typed.
    cep->clear();
    if (modelRuas->rowCount() > 0 || !coord.isEmpty()) {
        ui->label_warning->setStyleSheet(QStringLiteral("QLabel{ background-color: transparent }"));
        ui->label_warning->clear();
    } else {
        // The words are listed even when baiNu is set; only the leading sentence is dropped. A
        // street of two or more words supplies them, otherwise the neighbourhood does: "Flores"
        // with "Centro" shows just "Centro ".
        QString dica = baiNu == 0
                           ? QStringLiteral("Experimente SOMENTE UMA dessas palavras, ou faça NOVA pesquisa:")
                           : QString();
        for (const QString &p : palavrasRua.size() >= 2 ? palavrasRua : palavrasBairro)
            dica += p + QLatin1Char(' ');
        ui->label_warning->setStyleSheet(QStringLiteral("QLabel{ background-color: yellow }"));
        ui->label_warning->setText(dica);
        // When charging by neighbourhood, a fee can still be looked up through baiNu although no
        // street matched.
        if ((gLojaConfig & LojaConfig::entregaPorBairro) && !textoBairro.isEmpty()) {
            taxaEntrega = procuraBairro(baiNu, *cep);
            mostrarTaxa();
        }
    }
    pintarCoord();
}

// Yellow means no coordinates, green means coordinates with a street, and red means coordinates
// are held while the street field is empty.
void Cliente::pintarCoord()
{
    if (coord.isEmpty())
        ui->pushButton_coord->setStyleSheet(QStringLiteral("QPushButton{ background-color: yellow }"));
    else if (!ui->lineEdit_rua->text().isEmpty())
        ui->pushButton_coord->setStyleSheet(QStringLiteral("QPushButton{ background-color: green }"));
    else
        ui->pushButton_coord->setStyleSheet(QStringLiteral("QPushButton{ background-color: red }"));
}

void Cliente::LerRuasEntrega(const QString &rua, const QString &bairro, const QString &cep,
                             const QString &bdCep)
{
    const bool porBairro = gLojaConfig & LojaConfig::entregaPorBairro;
    if (!usarCepNovo(bdCep)) {
        if (porBairro)
            leruas_bairro(rua, bairro, cep, gTipoLoja);
        else
            leruas_rua(rua, bairro, cep);
    } else if (!porBairro) {
        leruas_ruaV2(rua, bairro, cep);
    } else {
        // Only this branch rewrites the street through montaRua, and only once a street number is
        // held in logNu.
        leruas_bairroV2(logNu != 0 ? montaRua(rua) : rua, bairro, cep, gTipoLoja);
    }
}

// Lists only streets registered in entrega_ruas and active, each with its own fee. All four street
// queries fill modelRuas with the same first six columns: type, street, full name, neighbourhood,
// fee and neighbourhood id. Keep those positions when changing any of them.
void Cliente::leruas_rua(const QString &ruaTexto, const QString &bairroTexto, const QString &cepTexto)
{
    QString r = ruaTexto, b = bairroTexto, c = cepTexto;
    cepNaRua(&r, &b, &c);
    QSqlQuery query;
    prepararRuas(query,
                 QStringLiteral("select log_logradouro.log_tipo_logradouro, log_logradouro.log_no,"
                                " log_logradouro.log_nome, log_bairro.bai_no, entrega_ruas.valor,"
                                " log_bairro.bai_nu_sequencial, log_logradouro.log_nu_sequencial,"
                                " log_logradouro.cep, entrega_ruas.id_entregaruas from entrega_ruas"
                                " inner join log_logradouro on"
                                " entrega_ruas.log_nu_sequencial=log_logradouro.log_nu_sequencial"
                                " INNER JOIN log_bairro ON"
                                " log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial"
                                " where entrega_ruas.ativo=1 and ( ("),
                 QStringLiteral("log_logradouro.log_nome"), QStringLiteral("log_bairro.bai_no"),
                 QStringLiteral(") and (log_logradouro.cep like :cep) ) ) order by log_bairro.bai_no"
                                " asc, log_logradouro.log_nome asc limit 50"),
                 r, b, c);
    executarNoModelo(query, modelRuas, true, "error ");
}

void Cliente::leruas_ruaV2(const QString &ruaTexto, const QString &bairroTexto, const QString &cepTexto)
{
    QString r = ruaTexto, b = bairroTexto, c = cepTexto;
    cepNaRua(&r, &b, &c);
    qCDebug(lcClientes) << "leruas_ruaV2 inicio";
    QSqlQuery query;
    // No joins are needed, since entrega_ruas supplies the neighbourhood too. Here
    // log_nu_sequencial also takes the eighth column, where the other queries put the CEP, and the
    // CEP filter is applied to it.
    prepararRuas(query,
                 QStringLiteral("select tipo_log, log_no, log_nome, bairro, entrega_ruas.valor,id_bairro,"
                                " log_nu_sequencial, log_nu_sequencial,entrega_ruas.id_entregaruas from"
                                " entrega_ruas where entrega_ruas.ativo=1 and ( ("),
                 QStringLiteral("log_nome"), QStringLiteral("bairro"),
                 QStringLiteral(") and (log_nu_sequencial like :cep) ) ) order by bairro asc,"
                                " log_nome asc limit 50"),
                 r, b, c);
    if (executarNoModelo(query, modelRuas, true, "leruas_ruaV2 "))
        qCDebug(lcClientes) << "leruas_ruaV2 fim";
}

void Cliente::leruas_bairro(const QString &ruaTexto, const QString &bairroTexto, const QString &cepTexto,
                            int tipoLoja)
{
    QString r = ruaTexto, b = bairroTexto, c = cepTexto;
    cepNaRua(&r, &b, &c);
    const QString inicio = QStringLiteral(
        "select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, log_logradouro.log_nome,"
        " log_bairro.bai_no, entrega.valor, log_bairro.bai_nu_sequencial,"
        " log_logradouro.log_nu_sequencial, log_logradouro.cep from log_logradouro left JOIN"
        " log_bairro ON log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial left join"
        " entrega on entrega.bai_nu_sequencial=log_logradouro.bai_nu_sequencial_ini WHERE ");
    // Without this condition, streets whose neighbourhood has no row in entrega stay in the list
    // with a NULL fee, because the join is a left one.
    const QString ativo = tipoLoja == 0 ? QStringLiteral("ativo=1 and ") : QString();
    QSqlQuery query;
    // Grouping by CEP leaves one row per code, so streets that share a CEP appear as a single
    // entry.
    prepararRuas(query, inicio + ativo + QStringLiteral("log_logradouro.loc_nu_sequencial=:loc_nu and ("),
                 QStringLiteral("log_logradouro.log_nome"), QStringLiteral("log_bairro.bai_no"),
                 QStringLiteral(") and (log_logradouro.cep like :cep)  ) group by log_logradouro.cep"
                                " order by log_bairro.bai_no asc, log_logradouro.log_nome asc limit 50"),
                 r, b, c);
    // prepararRuas binds only the two filters and :cep, so the city has to be bound here, after it
    // has prepared the statement.
    query.bindValue(QStringLiteral(":loc_nu"), idCidade);
    executarSempreNoModelo(query, modelRuas, true);
}

// The newer-base counterpart of leruas_bairro. The full name is built by concat, but the filter
// looks at logradouro alone, without the street type, because WHERE cannot use a select alias.
void Cliente::leruas_bairroV2(const QString &ruaTexto, const QString &bairroTexto,
                              const QString &cepTexto, int tipoLoja)
{
    QString r = ruaTexto, b = bairroTexto, c = cepTexto;
    cepNaRua(&r, &b, &c);
    const QString inicio = QStringLiteral(
        "select cepbr_endereco.tipo_logradouro, cepbr_endereco.logradouro,"
        " concat(cepbr_endereco.tipo_logradouro,' ',cepbr_endereco.logradouro) as log_nome,"
        " cepbr_bairro.bairro, entrega.valor, cepbr_bairro.id_bairro, cepbr_endereco.id_cidade,"
        " cepbr_endereco.cep from cepbr_endereco left JOIN cepbr_bairro ON"
        " cepbr_endereco.id_bairro=cepbr_bairro.id_bairro ");
    QString meio, fim;
    // Store type 0 sorts by street name first, the others by neighbourhood first. The extra city
    // join supplies no column and, being a left join, removes no row.
    if (tipoLoja == 0) {
        meio = QStringLiteral("left JOIN cepbr_cidade ON cepbr_endereco.id_cidade=cepbr_cidade.id_cidade"
                              " left join entrega on entrega.bai_nu_sequencial=cepbr_endereco.id_bairro"
                              " WHERE ativo=1 and cepbr_endereco.id_cidade=:loc_nu and (");
        fim = QStringLiteral(") and (cepbr_endereco.cep like :cep)  ) group by cepbr_endereco.cep"
                             " order by log_nome asc, cepbr_bairro.bairro asc limit 50");
    } else {
        meio = QStringLiteral("left join entrega on entrega.bai_nu_sequencial=cepbr_endereco.id_bairro"
                              " WHERE cepbr_endereco.id_cidade=:loc_nu and (");
        fim = QStringLiteral(") and (cepbr_endereco.cep like :cep)  ) group by cepbr_endereco.cep"
                             " order by cepbr_bairro.bairro asc, log_nome asc limit 50");
    }
    QSqlQuery query;
    prepararRuas(query, inicio + meio, QStringLiteral("cepbr_endereco.logradouro"),
                 QStringLiteral("cepbr_bairro.bairro"), fim, r, b, c);
    query.bindValue(QStringLiteral(":loc_nu"), idCidade);
    executarSempreNoModelo(query, modelRuas, true);
}

void Cliente::Task_SearchCondo(QString *procuracondo)
{
    const QString texto = ui->lineEdit_buscacondo->text();
    // Checked on every pass, not just when the search text changes. It comes before the search
    // because the query below takes idCondominio, which should be read after this handler has run.
    if (ui->lineEdit_bloco->text().isEmpty() && idCondominio != 0)
        on_pushButton_endereco_clicked();
    if (texto != *procuracondo) {
        QueryUtility::BuscarRuasCondominio(texto, idCondominio, modelRuasCondominio, bancoCep);
        MostrarRuasCondominio();
        *procuracondo = texto;
    }
}
