/*
 * Saves looked-up or typed streets to the street register, together with their neighbourhood and
 * delivery fee. The save button picks one of two paths by bdCep: cadastrarDne saves the single
 * picked street from the fields the pick filled, while cadastrarCep goes through the whole list.
 * Both ask for confirmation, fetch distances while no transaction is open, then write in one
 * transaction that is rolled back on a failure. After a commit the form is emptied and
 * listarDeNovo shows the streets again with their new status.
 */
#include "delivery/cadastrarnovarua.h"
#include "ui_cadastrarnovarua.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/sistema.h"
#include "core/texto.h"
#include "data/configtags.h"
#include "delivery/cadastrarnovarua_apoio.h"
#include "delivery/registro.h"
#include "widgets/telas.h"

#include <QHash>
#include <QJsonArray>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

// ---------------------------------------------------------------------------
// Registration

QString CadastrarNovaRua::enderecoLoja() const
{
    auto col = [this](int c) { return modelLoja->index(0, c).data().toString(); };
    // The five values go in by one arg call, so a percent sign inside an address part is not taken
    // for a placeholder.
    return QStringLiteral("%1 %2 %3 %4 %5").arg(col(1), col(2), col(3), col(4), col(5));
}

// The list shows the registered state: the typed street again, or the
// lookup repeated with the unchanged search text.
void CadastrarNovaRua::listarDeNovo()
{
    // A lookup empties ruaDigitada and a typed street fills it, so this tells where the current
    // list came from. The lookup slot returns at once while esperas is above zero, so callers must
    // have ended their wait first.
    if (ruaDigitada.isEmpty()) {
        on_pushButton_consulta_clicked();
        return;
    }
    // Must come before the list is set, because limparCampos empties listaRuas.
    limparCampos();
    listaRuas = QJsonArray{ruaDigitada};
    showRuas();
}

// Returns the number of the city, or 0 on failure. It runs in a transaction of its own, so the
// city stays registered even if no street is saved afterwards.
int CadastrarNovaRua::registrarCidade(const QString &siglaUf, const QString &nomeEstado,
                                      const QString &nomeCidade)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return 0;
    const int numero = gravaCidade(siglaUf, nomeEstado, nomeCidade);
    // A zero number skips the commit and falls through to the rollback. The error is logged first
    // because the rollback may replace it.
    if (numero != 0 && db.commit())
        return numero;
    qCDebug(lcEntrega) << "cidade não gravada:" << db.lastError().text();
    db.rollback();
    return 0;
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
    // For "Rua das Flores" this is "Rua", the word looked up below as the street type.
    const QString tipoPalavra = rua.split(QLatin1Char(' ')).value(0);
    const QStringList palavrasBairro = bairro.split(QLatin1Char(' '));
    const QString textoTaxa = QStringLiteral("Taxa de Entrega: R$") + dinheiro(taxa);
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
    // "Jardim das Flores" is shortened to "J Flores"; a name of one word stays whole.
    QString abreviado = bairro;
    if (palavrasBairro.size() > 1)
        abreviado = bairro.left(1) + QStringLiteral(" ") + palavrasBairro.last();
    cep = semTraco(cep);
    // The ranges are compared as numbers, so leading zeros vanish: "01310100" becomes 1310100. The
    // text in cep keeps them for GravaRua.
    const int numeroCep = cep.toInt(nullptr, 10);
    const QString tipo = lerTipoLogr(tipoPalavra);
    QString nome = logradouro;
    // With type "Rua", "Rua das Flores" leaves " das Flores", trimmed below to "das Flores".
    // Without a known type the name is kept whole.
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

    // idBairro and idRua are members that change inside the transaction, so their old values are
    // kept for a rollback.
    const int bairroAntes = idBairro;
    const int ruaAntes = idRua;
    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    bool novoBairro = false;
    // A new neighbourhood starts with a range of one number, its lowest and highest both being
    // this CEP. An existing range is only ever widened: 1310000 to 1310999 with a new 1311050
    // becomes 1310000 to 1311050, and a CEP already inside writes nothing.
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
        // The city range follows the same idea, but a lowest value of 0 beside a nonzero highest
        // counts as open below. With 0 to 5999999, CEP 1310100 is inside, while 6000000 changes
        // the range to 0 to 6000000.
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
    // Comes after GravaRua because the fee row needs the street number it returned.
    if (ok)
        ok = gravaEntrega(porBairro() ? 4 : 0, idRua, idBairro, idCidade, taxa, origem, destino, chave,
                          novoBairro);
    if (ok)
        ok = db.commit();
    // Reached by a failed start, write or commit alike; each step above runs only while ok holds.
    if (!ok) {
        qCDebug(lcEntrega) << "cadastro de rua desfeito:" << db.lastError().text();
        db.rollback();
        // Numbers taken inside the undone transaction do not exist.
        idBairro = bairroAntes;
        idRua = ruaAntes;
    }
    // Ends the wait before any message, and before listarDeNovo, whose lookup would otherwise
    // return without doing anything.
    ocupar(false);

    if (!ok) {
        QMessageBox::information(this, QStringLiteral("Cadastro de Rua"),
                                 QStringLiteral("Erro na gravação de Rua!"));
        return;
    }
    qCDebug(lcEntrega) << "rua cadastrada" << idRua << "bairro" << idBairro;
    m_ufCadastrada = uf;
    m_cidadeCadastrada = cidade;
    limparCampos();
    QMessageBox::information(this, QStringLiteral("Cadastro de Rua"), QStringLiteral("Nova Rua inserida!"));
    listarDeNovo();
}

// Registers the listed streets of the chosen city, not just the picked one, and passes over CEPs
// the register already has.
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
            // The first of two equal names wins, as in the pick, so both settle on the same
            // number.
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

    // The one typed fee is used for every new neighbourhood in the list.
    if (porBairro() && bairroNovo && !taxaDigitada) {
        QMessageBox::critical(this, QStringLiteral("Taxa"),
                              QStringLiteral("Taxa obrigatória para novo bairro"));
        return;
    }
    const QString textoTaxa = QStringLiteral("Taxa de Entrega: R$") + dinheiro(taxa);
    if (!confirmar(QStringLiteral("Novas Ruas para o bairro?"),
                   bairro + QStringLiteral("\n") + textoTaxa + QStringLiteral("\nConfirma?")))
        return;

    ocupar(true);
    const QString origem = enderecoLoja();
    const QString chave = modelLoja->index(0, 11).data().toString();
    // Used for both the distance request and the fee row, so the two get the same text.
    // simplified() closes the double space that an empty type or complement leaves.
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
        // 0 means the name is not in the table yet. Once created, the number is put there, so
        // three streets of a new neighbourhood create it, and its fee, just once.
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
        // Here the CEP as a number serves as the street key. Per neighbourhood no row is written
        // for the street, as the fee was saved with the new neighbourhood.
        if (ok && !porBairro())
            ok = gravaEntrega(0, l.cep.toInt(), numeroBairro, idCidade, taxa, origem, destinoDe(l), chave,
                              false);
        if (ok)
            ++gravadas;
    }
    if (ok)
        ok = db.commit();
    // New numbers were kept only in local variables, so no member has to be restored after the
    // rollback.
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
    m_ufCadastrada = uf;
    m_cidadeCadastrada = cidade;
    limparCampos();
    QMessageBox::information(this, QStringLiteral("Cadastro de Rua"),
                             QStringLiteral("Novas Ruas inseridas!"));
    listarDeNovo();
}
