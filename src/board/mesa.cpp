/*
 * Lets the user pick a table or comanda, see its open session, change its people count and send
 * its bill to print. A refresh loads the sessions, indexes the open ones by number and rebuilds
 * both lists; the activated handlers then use that index to show a session or clear the data. The
 * two lists exclude each other, with the first entry of each meaning no choice. Both write paths
 * take hold of the bill inside a transaction, and show their messages after it has ended.
 */
#include "board/mesa.h"
#include "ui_mesa.h"

#include "board/configcomanda.h"
#include "board/passagemconta.h"
#include "board/registro.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/configsistema.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_mesas.h"
#include "printing/comboimpressoras.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Columns of QueryUtility::LerMesas.
enum Coluna : int {
    // Positions in the select list, so they must change along with it.
    IdMesa = 0,
    NumMesa = 1,
    Abertura = 2,
    Pessoas = 3,
    IdPedido = 4,
    Total = 5,
    ObsFinal = 8,
    Conta = 10,
    NomeMesa = 11
};

// Compared with the session's Conta text to recognise a bill being closed.
const QString kFechada = QStringLiteral("FECHADA");

QString horaMinuto(const QDateTime &momento)
{
    return QStringLiteral("%1:%2").arg(momento.toString(QStringLiteral("hh")),
                                       momento.toString(QStringLiteral("mm")));
}

} // namespace

Mesa::Mesa(Login *login, int numero, const QString &nome, QWidget *parent)
    : QDialog(parent), ui(new Ui::Mesa), login(login), modelMesas(new QSqlQueryModel(this)),
      modelImpressoras(new QSqlQueryModel(this)), aberturaTela(Relogio::agora())
{
    ui->setupUi(this);

    configComanda = lerConfigTexto(TagConfig::configComanda);
    aplicarConfigComanda(configComanda);

    // The lists must be filled before findData below can find the number.
    on_pushButton_atualizar_clicked();
    ui->spinBox_pessoas->setMinimum(1);

    // setCurrentIndex does not emit activated, so the handler is called by hand to load the
    // session. A `numero` of 0 finds the first entry, which means no choice.
    if (numero < gComandaBase) {
        ui->comboBox_mesa->setCurrentIndex(ui->comboBox_mesa->findData(numero));
        on_comboBox_mesa_activated(ui->comboBox_mesa->currentIndex());
    } else {
        ui->comboBox_comanda->setCurrentIndex(ui->comboBox_comanda->findData(numero));
        ui->lineEdit_nome->setText(nome);
        on_comboBox_comanda_activated(ui->comboBox_comanda->currentIndex());
    }

    QueryUtility::LerImpressoras(login, modelImpressoras);
    prtMesa = montarComboImpressoras(LugarImpressao::Mesa, modelImpressoras, ui->comboBox_prtmesa);
    // The printer choice stays enabled if either of the two lowest bits is set: 5 & 3 is 1 and
    // leaves it on, 4 & 3 is 0 and turns it off.
    if ((gTipoUsuario & 3) == 0)
        ui->comboBox_prtmesa->setEnabled(false);
}

Mesa::~Mesa()
{
    delete ui;
}

int Mesa::getNumMesa()
{
    // Read from the lists because LimparDados zeroes numMesa, even for a free number the user has
    // chosen. The handlers keep at most one list off its first entry, so a table list at 0 means
    // the comanda list decides.
    numMesa = ui->comboBox_mesa->currentIndex() != 0
                  ? ui->comboBox_mesa->currentData().toInt()
                  : ui->comboBox_comanda->currentData().toInt();
    return numMesa;
}

int Mesa::getPessoas() const
{
    return ui->spinBox_pessoas->value();
}

QString Mesa::getNome() const
{
    return ui->lineEdit_nome->text();
}

QVariant Mesa::celula(int linha, int coluna) const
{
    return modelMesas->index(linha, coluna).data();
}

int Mesa::linhaAberta(int numero) const
{
    // -1 is the answer for a free number, since 0 is a valid row.
    return linhasAbertas.value(numero, -1);
}

void Mesa::on_pushButton_atualizar_clicked()
{
    modelMesas->clear();
    QueryUtility::LerMesas(login, modelMesas, 0);
    // QSqlQueryModel may fetch a long result in portions, and rowCount counts just the rows
    // fetched so far.
    lerTodasLinhas(modelMesas);

    // First open row of each number, looked up by every entry of both lists.
    linhasAbertas.clear();
    for (int linha = 0; linha < modelMesas->rowCount(); ++linha) {
        if (celula(linha, Abertura).toLongLong() <= 0)
            continue;
        const int numero = celula(linha, NumMesa).toInt();
        // The first row wins: if number 7 is open in rows 3 and 9, the index keeps 3.
        if (!linhasAbertas.contains(numero))
            linhasAbertas.insert(numero, linha);
    }

    ui->comboBox_mesa->clear();
    ui->comboBox_mesa->addItem(QStringLiteral("Escolher Mesa"), 0);
    // Numbers are added in order after the first entry, so a table's index equals its number;
    // on_comboBox_mesa_activated relies on this for its label.
    for (int i = 1; i <= gQtdeMesas; ++i) {
        const int linha = linhaAberta(i);
        // Both texts go into a single arg call, so a percent sequence inside the table's name is
        // not taken for a placeholder.
        if (linha >= 0)
            ui->comboBox_mesa->addItem(QStringLiteral("Mesa %1 (%2)")
                                           .arg(celula(linha, NomeMesa).toString(),
                                                celula(linha, Conta).toString()),
                                       i);
        else
            ui->comboBox_mesa->addItem(QStringLiteral("Mesa %1 (livre)").arg(i), i);
    }

    ui->comboBox_comanda->clear();
    ui->comboBox_comanda->addItem(QStringLiteral("Escolher Comanda"), 0);
    // The upper bound is exclusive: a base of 500 with 3 comandas lists 500, 501 and 502.
    for (int c = gComandaBase; c < gComandaBase + gComandaQtde; ++c) {
        const int linha = linhaAberta(c);
        if (linha >= 0)
            ui->comboBox_comanda->addItem(QStringLiteral("%1-%2 (%3)")
                                              .arg(c)
                                              .arg(celula(linha, ObsFinal).toString(),
                                                   celula(linha, Conta).toString()),
                                          c);
        else
            ui->comboBox_comanda->addItem(QStringLiteral("Comanda %1 LIVRE").arg(c), c);
    }

    // The rebuilt lists stand on their first entry, so data of the earlier choice must not remain.
    LimparDados();
}

// linhaEscolhida is left alone; the zeroed idMesa is what keeps on_pushButton_ok_clicked from
// writing a people count for that old row.
void Mesa::LimparDados()
{
    ui->label_horario->setText(horaMinuto(aberturaTela));
    ui->spinBox_pessoas->setValue(1);
    ui->label_permanencia->clear();
    ui->label_despesas->setText(dinheiro(0, QStringLiteral("R$")));
    idMesa = 0;
    idPedido = 0;
    numMesa = 0;
    ui->pushButton_imprimir->setEnabled(false);
}

void Mesa::mostrarSessao(int linha)
{
    linhaEscolhida = linha;
    const qint64 abertura = celula(linha, Abertura).toLongLong();
    ui->label_horario->setText(horaMinuto(QDateTime::fromSecsSinceEpoch(abertura)));
    // The stay runs up to the moment the dialog was created, not the present, and drops the odd
    // seconds: 3725 seconds show as 62 min.
    const qint64 minutos = (aberturaTela.toSecsSinceEpoch() - abertura) / 60;
    ui->label_permanencia->setText(QStringLiteral("%1 min").arg(minutos));
    ui->label_despesas->setText(
        dinheiro(celula(linha, Total).toDouble(), QStringLiteral("R$")));
    idMesa = celula(linha, IdMesa).toInt();
    numMesa = celula(linha, NumMesa).toInt();
    idPedido = celula(linha, IdPedido).toInt();
    estadoConta = celula(linha, Conta).toString();
}

// A session whose bill is being closed is not a choice: its list goes back to
// the first entry.
void Mesa::recusarEmFechamento(QComboBox *lista, const QString &aviso)
{
    // Depends on mostrarSessao having just set estadoConta. LimparDados zeroes idPedido, so the
    // line after this block also leaves printing disabled.
    if (estadoConta == kFechada) {
        lista->setCurrentIndex(0);
        QMessageBox::information(this, QStringLiteral("Fechamento de Conta"), aviso);
        LimparDados();
    }
    ui->pushButton_imprimir->setEnabled(idPedido != 0);
}

void Mesa::semSessao()
{
    // -1 makes OK accept the dialog with no session, while getNumMesa still gives the free number
    // chosen.
    linhaEscolhida = -1;
    ui->label_mesa->clear();
    LimparDados();
}

void Mesa::on_comboBox_mesa_activated(int index)
{
    ui->lineEdit_nome->clear();
    ui->lineEdit_nome->setEnabled(false);
    ui->spinBox_pessoas->setEnabled(true);
    ui->label_mesa->setText(QStringLiteral("Mesa %1").arg(index));

    const int linha = linhaAberta(ui->comboBox_mesa->currentData().toInt());
    if (index > 0 && linha >= 0) {
        mostrarSessao(linha);
        // Set before the closing check, whose LimparDados puts the count back to 1 for a refused
        // session.
        ui->spinBox_pessoas->setValue(celula(linha, Pessoas).toInt());
        recusarEmFechamento(ui->comboBox_mesa, QStringLiteral("Conta em Fechamento"));
    } else {
        semSessao();
    }

    ui->comboBox_comanda->setCurrentIndex(0);
    ui->lineEdit_nome->clear();
}

void Mesa::on_comboBox_comanda_activated(int)
{
    // A comanda does not take a people count from the user: the box is set to 1 and locked, and
    // the name field is opened instead.
    ui->spinBox_pessoas->setValue(1);
    ui->spinBox_pessoas->setEnabled(false);
    ui->lineEdit_nome->setEnabled(true);
    ui->lineEdit_nome->clear();
    // Puts the table list on its first entry, without which getNumMesa would return the table
    // instead of the comanda.
    ui->comboBox_mesa->setCurrentIndex(0);

    numMesa = ui->comboBox_comanda->currentData().toInt();
    ui->label_comanda->setText(QStringLiteral("Comanda %1").arg(numMesa));

    const int linha = numMesa > 0 ? linhaAberta(numMesa) : -1;
    if (linha >= 0) {
        mostrarSessao(linha);
        ui->lineEdit_nome->setText(celula(linha, ObsFinal).toString());
        recusarEmFechamento(ui->comboBox_comanda, QStringLiteral("Comanda em Fechamento"));
    } else {
        semSessao();
    }
}

void Mesa::on_pushButton_ok_clicked()
{
    // Without a session there is nothing to write. With one, the count is saved only if it differs
    // from the loaded row, and a failed save keeps the dialog open.
    if (linhaEscolhida == -1) {
        idMesa = 0;
        idPedido = 0;
    } else if (idMesa != 0 && ui->spinBox_pessoas->value() != celula(linhaEscolhida, Pessoas).toInt()
               && !gravarPessoas(ui->spinBox_pessoas->value())) {
        return;
    }
    qCDebug(lcPainel) << "fechou";
    accept();
}

bool Mesa::gravarPessoas(int pessoas)
{
    const QString titulo = QStringLiteral("Número de pessoas");
    const QString naoFeito =
        QStringLiteral("O número de pessoas não foi alterado: nada foi gravado.");
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        QMessageBox::critical(this, titulo, Conexao::mensagemFalhaGravacao());
        return false;
    }
    // The bill held as its closing holds it: fewer people take the cover
    // down, and the bill never falls below what was paid on it.
    QueryUtility::ContaMesa conta = QueryUtility::ContaMesa::Aberta;
    // A session without an order has no bill to hold, and `conta` stays Aberta so that the update
    // can go on.
    if (idPedido != 0)
        conta = QueryUtility::TravarContaMesa(idPedido, idMesa);
    bool lido = false;
    // Read after the bill is held, as the count in the list may be out of date. If the bill is
    // refused `lido` stays false, which also blocks the update.
    const int antes = conta == QueryUtility::ContaMesa::Aberta
                          ? QueryUtility::LerPessoasMesa(idMesa, &lido)
                          : 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("update mesa set num_pessoas=:numpessoas where id_mesa=:id_mesa"));
    query.bindValue(QStringLiteral(":numpessoas"), pessoas);
    query.bindValue(QStringLiteral(":id_mesa"), idMesa);
    bool ok = conta == QueryUtility::ContaMesa::Aberta && lido && query.exec();
    double pago = 0, valor = 0;
    bool contaLida = true;
    // Only a lower count can shrink the bill: going from 4 to 2 is checked, from 2 to 4 is not.
    // The check follows the update in the same transaction, so it sees the new count.
    const bool conferir = ok && idPedido != 0 && pessoas < antes;
    const bool cobre = !conferir || contaCobrePago(idPedido, &pago, &valor, &contaLida);
    const bool abaixoDoPago = conferir && contaLida && !cobre;
    // A failed check skips the commit, and the rollback below takes the update back.
    ok = ok && cobre && db.commit();
    if (ok)
        return true;
    qCWarning(lcPainel) << "pessoas da mesa" << idMesa << "não gravadas, conta" << int(conta)
                        << query.lastError().text() << db.lastError().text();
    db.rollback();
    if (abaixoDoPago)
        QMessageBox::critical(this, titulo, textoPagoAlemDosItens(pago, valor, naoFeito));
    else if (conta != QueryUtility::ContaMesa::Aberta)
        QMessageBox::critical(this, titulo, QueryUtility::TextoRecusaContaMesa(conta, naoFeito));
    else
        QMessageBox::critical(this, titulo, Conexao::mensagemFalhaGravacao());
    // The lists and the count as they stand now.
    const int numero = numMesa;
    on_pushButton_atualizar_clicked();
    QComboBox *lista = numero < gComandaBase ? ui->comboBox_mesa : ui->comboBox_comanda;
    // findData gives -1 for a number no longer listed; qMax turns that into the first entry.
    lista->setCurrentIndex(qMax(0, lista->findData(numero)));
    if (numero < gComandaBase)
        on_comboBox_mesa_activated(lista->currentIndex());
    else
        on_comboBox_comanda_activated(lista->currentIndex());
    return false;
}

void Mesa::on_pushButton_imprimir_clicked()
{
    const QString titulo = QStringLiteral("Imprimir Conta/Mesa");
    // Both ids are read again by number, since the session may have changed after the lists were
    // loaded.
    idMesa = QueryUtility::LerIdMesaAberta(numMesa);
    if (idMesa != 0)
        idPedido = QueryUtility::LerPedidoMesa(idMesa);
    if (idMesa == 0 || idPedido == 0) {
        QMessageBox::information(this, titulo, QStringLiteral("Mesa não tem comandas em aberto"));
        return;
    }

    // The bill held as its closing holds it: a bill closed meanwhile is not
    // printed nor marked.
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        QMessageBox::critical(this, titulo, Conexao::mensagemFalhaGravacao());
        return;
    }
    const QueryUtility::ContaMesa conta = QueryUtility::TravarContaMesa(idPedido, idMesa);
    if (conta != QueryUtility::ContaMesa::Aberta) {
        db.rollback();
        qCWarning(lcPainel) << "conta" << idPedido << "mesa" << idMesa << "não impressa"
                            << int(conta);
        QMessageBox::critical(this, titulo,
                              QueryUtility::TextoRecusaContaMesa(
                                  conta, QStringLiteral("A conta não foi impressa: nada foi "
                                                        "gravado.")));
        on_pushButton_atualizar_clicked();
        return;
    }
    bool filaFalhou = false;
    // Two different failures: filaFalhou undoes everything, while a plain false without it means
    // no printer is set, and the bill is still marked.
    const bool enfileirou = inserirFilaImpressao(login, idPedido, prtMesa, TipoImpressao::ContaMesa,
                                                 numMesa, 0, QString(), &filaFalhou);
    // The bill is being closed whether or not its ticket could be queued.
    if (filaFalhou || !QueryUtility::UpdateMesa(idMesa, 1, 0, 0) || !db.commit()) {
        db.rollback();
        QMessageBox::critical(this, titulo, Conexao::mensagemFalhaGravacao());
        on_pushButton_atualizar_clicked();
        return;
    }
    // The print server is told after the commit, when the queued ticket can be seen from other
    // connections.
    if (enfileirou)
        avisarServidorImpressao(prtMesa);
    // Logged before the refresh, which zeroes both ids.
    qCDebug(lcPainel) << "conta" << idPedido << "mesa" << idMesa << "enfileirada" << enfileirou;
    on_pushButton_atualizar_clicked();

    if (!enfileirou)
        QMessageBox::warning(this, titulo,
                             QStringLiteral("Conta não impressa: nenhuma impressora de contas "
                                            "definida nesta estação!"));
}

void Mesa::on_comboBox_prtmesa_activated(int)
{
    // The choice is stored first and the list then rebuilt, because prtMesa takes its address from
    // what montarComboImpressoras returns.
    QueryUtility::GravarImpressoraCombo(login, LugarImpressao::Mesa, ui->comboBox_prtmesa,
                                        gHostName);
    prtMesa = montarComboImpressoras(LugarImpressao::Mesa, modelImpressoras, ui->comboBox_prtmesa);
}
